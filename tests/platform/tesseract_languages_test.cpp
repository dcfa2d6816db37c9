// Locale names to Tesseract's model names, and the models used for a list of locales.
#include "platform/linux/tesseract_languages.h"

#include <gtest/gtest.h>

namespace tavrinel::platform::linux_host {
namespace {

TEST(TesseractLanguagesTest, ModelOfALocaleName) {
    struct Case {
        const char* locale;
        // Empty when no model exists for the locale, as for xx_YY and the empty name.
        std::optional<std::string> model;
    };
    // The cases show that a codeset after a dot is ignored, that an @latin or @cyrillic modifier
    // picks a script model, that a Chinese territory picks simplified or traditional, and that C
    // and POSIX read as English.
    const Case cases[] = {
        {"C", "eng"},
        {"POSIX", "eng"},
        {"C.UTF-8", "eng"},
        {"en_US.UTF-8", "eng"},
        {"de_DE.UTF-8", "deu"},
        {"de_AT@euro", "deu"},
        {"de", "deu"},
        {"am_ET", "amh"},
        {"fr_CA.UTF-8", "fra"},
        {"es_MX", "spa"},
        {"pt_BR", "por"},
        {"pt_PT.UTF-8", "por"},
        {"ru_RU.KOI8-R", "rus"},
        {"zh_CN.UTF-8", "chi_sim"},
        {"zh_SG", "chi_sim"},
        {"zh", "chi_sim"},
        {"zh_TW.UTF-8", "chi_tra"},
        {"zh_HK", "chi_tra"},
        {"zh_MO", "chi_tra"},
        {"ja_JP.eucJP", "jpn"},
        {"ko_KR.UTF-8", "kor"},
        {"ar_EG.UTF-8", "ara"},
        {"hi_IN", "hin"},
        {"sr_RS", "srp"},
        {"sr_RS@latin", "srp_latn"},
        {"sr@latin", "srp_latn"},
        {"uz_UZ", "uzb"},
        {"uz_UZ@cyrillic", "uzb_cyrl"},
        {"az_AZ@cyrillic", "aze_cyrl"},
        {"nb_NO.UTF-8", "nor"},
        {"he_IL", "heb"},
        {"fil_PH", "fil"},
        {"xx_YY", std::nullopt},
        {"", std::nullopt},
    };
    // The locale is streamed on failure so the failing case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(tesseract_model(c.locale), c.model) << c.locale;
}

TEST(TesseractLanguagesTest, InstalledModelsInTheUsersOrderEachOnce) {
    // Only these may appear in a result; chi_tra and a Swedish model are absent on purpose.
    const std::set<std::string> installed = {"eng", "deu", "rus", "chi_sim", "jpn"};
    struct Case {
        std::vector<std::string> locales;
        std::string languages;
    };
    // Models join with '+' in the locales' order; de_DE, de_AT and de all give deu once, and
    // nothing installed gives an empty string.
    const Case cases[] = {
        {{"de_DE.UTF-8"}, "deu"},
        {{"ru", "en_GB", "de"}, "rus+eng+deu"},
        {{"de_DE", "de_AT", "de"}, "deu"},
        // Models that are not installed, or do not exist, are left out.
        {{"sv_SE", "zh_TW", "xx", "ja_JP"}, "jpn"},
        {{"zh_CN", "C"}, "chi_sim+eng"},
        {{"sv_SE", "zh_TW"}, ""},
        {{}, ""},
    };
    // A failure names the expected string, not the locales.
    for (const Case& c : cases)
        EXPECT_EQ(tesseract_languages(c.locales, installed), c.languages) << c.languages;
}

}  // namespace
}  // namespace tavrinel::platform::linux_host
