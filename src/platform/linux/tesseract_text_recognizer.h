// Text recognition with Tesseract in the user's languages; Leptonica decodes the image.
// Each call has an engine of its own, so calls may run on several threads at once.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/api/text_recognizer.h"
#include "platform/linux/locale_languages.h"

namespace tavrinel::platform::linux_host {

// Where Tesseract looks for its models: TESSDATA_PREFIX when it names a folder that exists,
// else the folder the models were found in when this program was built.
std::filesystem::path default_model_folder();

class TesseractTextRecognizer : public TextRecognizer {
  public:
    // The user's languages from this process's locale variables, the models from
    // default_model_folder().
    TesseractTextRecognizer();
    TesseractTextRecognizer(const LocaleVariables& locale, std::filesystem::path model_folder);

    // The engine's text without the line breaks and blanks it ends with. Reads with every
    // model in `model_folder` that reads one of the user's languages, in the user's order;
    // fails, naming the languages, when there is none.
    Result<std::string> recognize(std::span<const std::uint8_t> encoded_image) override;

  private:
    std::vector<std::string> locales_;
    std::filesystem::path model_folder_;
};

}  // namespace tavrinel::platform::linux_host
