// Text recognition with Tesseract and its English data; Leptonica decodes the image.
// Each call has an engine of its own, so calls may run on several threads at once.
#pragma once

#include "platform/api/text_recognizer.h"

namespace tavrinel::platform::linux_host {

class TesseractTextRecognizer : public TextRecognizer {
  public:
    TesseractTextRecognizer();

    // The engine's text without the line breaks and blanks it ends with.
    Result<std::string> recognize(std::span<const std::uint8_t> encoded_image) override;
};

}  // namespace tavrinel::platform::linux_host
