// Real Tesseract under the user's locale: words that English alone misreads, in German and in
// Russian with English beside it, and the text when no model reads the user's languages.
#include "platform/linux/tesseract_text_recognizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/environment.h"
#include "support/temp_folder.h"
#include "support/text_image.h"

namespace tavrinel::platform::linux_host {
namespace {

constexpr const char* kLocaleVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// A recognizer made while the locale variables are `values` (the others unset); this
// process's own values are back once it is made.
TesseractTextRecognizer made_under(const std::map<std::string, std::string>& values) {
    test::EnvironmentChanges saved;
    test::EnvironmentChanges changes;
    for (const char* name : kLocaleVariables) {
        if (const char* value = std::getenv(name))
            saved.set(name, value);
        else
            saved.unset(name);
        const auto given = values.find(name);
        if (given != values.end())
            changes.set(name, given->second);
        else
            changes.unset(name);
    }
    changes.apply();
    TesseractTextRecognizer recognizer;
    saved.apply();
    return recognizer;
}

TEST(TesseractTextRecognizerTest, ReadsTheUsersLanguages) {
    struct Case {
        std::map<std::string, std::string> locale;
        int width, height;
        std::vector<std::string> lines;
        std::vector<std::string> words;
    };
    // Small images, so that recognition stays short on a busy machine.
    const Case cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, 400, 80, {"Größe Übung Straße"}, {"Größe", "Übung", "Straße"}},
        // Two languages at once: Russian first, then English.
        {{{"LANGUAGE", "ru:en"}, {"LC_ALL", "ru_RU.UTF-8"}},
         480,
         130,
         {"Съешь ещё мягких булок", "and drink some tea"},
         {"Съешь", "ещё", "мягких", "булок", "drink", "tea"}},
    };
    for (const Case& c : cases) {
        TesseractTextRecognizer recognizer = made_under(c.locale);
        auto text = recognizer.recognize(test::text_png(c.width, c.height, c.lines, 32));
        ASSERT_TRUE(text.ok()) << text.error();
        for (const std::string& word : c.words)
            EXPECT_NE(text->find(word), std::string::npos) << word << " not in: " << *text;
    }
}

TEST(TesseractTextRecognizerTest, NoModelForTheUsersLanguagesNamesThem) {
    const std::vector<std::uint8_t> png = test::text_png(360, 80, {"quick brown fox"}, 32);
    {
        test::TempFolder empty;
        TesseractTextRecognizer recognizer({.language = "de:ru", .lang = "de_DE.UTF-8"},
                                           empty.path());
        auto text = recognizer.recognize(png);
        ASSERT_FALSE(text.ok()) << *text;
        EXPECT_EQ(text.error(),
                  "No text recognition model is installed for your languages (de, ru).");
    }
    // Swedish is not among the models the set-up installs.
    if (std::filesystem::exists(default_model_folder() / "swe.traineddata"))
        GTEST_SKIP() << "this machine has the Swedish model";
    TesseractTextRecognizer recognizer =
        made_under({{"LANGUAGE", "sv:xx_YY"}, {"LANG", "sv_SE.UTF-8"}});
    auto text = recognizer.recognize(png);
    ASSERT_FALSE(text.ok()) << *text;
    EXPECT_EQ(text.error(),
              "No text recognition model is installed for your languages (sv, xx_YY).");
}

}  // namespace
}  // namespace tavrinel::platform::linux_host
