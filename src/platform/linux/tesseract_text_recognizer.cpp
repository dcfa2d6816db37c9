// One engine per call, made for the user's models: loading them costs a little each time, but
// no engine is shared between threads. The models installed are looked up on each call, so a
// model installed while the program runs is used. The libraries' diagnostics are kept off
// standard error.
#include "platform/linux/tesseract_text_recognizer.h"

#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <system_error>

#include "platform/linux/tesseract_languages.h"

namespace tavrinel::platform::linux_host {
namespace {

constexpr std::string_view kModelExtension = ".traineddata";

struct PixDeleter {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};
struct TextDeleter {
    void operator()(char* text) const { delete[] text; }
};

std::string environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The model names in `folder`; none when it cannot be read.
std::set<std::string> installed_models(const std::filesystem::path& folder) {
    std::set<std::string> models;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > kModelExtension.size() && name.ends_with(kModelExtension))
            models.insert(name.substr(0, name.size() - kModelExtension.size()));
    }
    return models;
}

std::string no_model_message(const std::vector<std::string>& locales) {
    std::string names;
    for (const std::string& locale : locales)
        names += (names.empty() ? "" : ", ") + locale;
    return "No text recognition model is installed for your languages (" + names + ").";
}

}  // namespace

std::filesystem::path default_model_folder() {
    const std::string prefix = environment_value("TESSDATA_PREFIX");
    std::error_code error;
    if (!prefix.empty() && std::filesystem::is_directory(prefix, error))
        return prefix;
    return TAVRINEL_TESSDATA_FOLDER;
}

TesseractTextRecognizer::TesseractTextRecognizer()
    : TesseractTextRecognizer(
          LocaleVariables{environment_value("LANGUAGE"), environment_value("LC_ALL"),
                          environment_value("LC_MESSAGES"), environment_value("LANG")},
          default_model_folder()) {}

TesseractTextRecognizer::TesseractTextRecognizer(const LocaleVariables& locale,
                                                 std::filesystem::path model_folder)
    : locales_(message_locales(locale)), model_folder_(std::move(model_folder)) {
    setMsgSeverity(L_SEVERITY_NONE);
}

Result<std::string> TesseractTextRecognizer::recognize(
    std::span<const std::uint8_t> encoded_image) {
    std::unique_ptr<Pix, PixDeleter> pix(pixReadMem(encoded_image.data(), encoded_image.size()));
    if (!pix)
        return fail("The image could not be decoded.");
    const std::string languages = tesseract_languages(locales_, installed_models(model_folder_));
    if (languages.empty())
        return fail(no_model_message(locales_));

    // One engine thread per call: calls already run side by side on the blocking pool, and
    // OpenMP's spinning workers only slow a busy machine down.
    omp_set_num_threads(1);
    tesseract::TessBaseAPI engine;
    if (engine.Init(model_folder_.c_str(), languages.c_str()) != 0)
        return fail("The recognition models " + languages + " could not be loaded.");
    engine.SetVariable("debug_file", "/dev/null");
    engine.SetPageSegMode(tesseract::PSM_AUTO);
    engine.SetImage(pix.get());
    // Screenshots carry no resolution; Tesseract would otherwise guess one and say so.
    if (pixGetXRes(pix.get()) <= 0)
        engine.SetSourceResolution(96);
    std::unique_ptr<char, TextDeleter> text(engine.GetUTF8Text());
    engine.End();
    if (!text)
        return fail("The text could not be recognised.");
    std::string out(text.get());
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ' || out.back() == '\r'))
        out.pop_back();
    return out;
}

}  // namespace tavrinel::platform::linux_host
