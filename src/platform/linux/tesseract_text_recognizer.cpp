// One engine per call: loading the English data costs a little each time, but no engine is
// shared between threads. The libraries' diagnostics are kept off standard error.
#include "platform/linux/tesseract_text_recognizer.h"

#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>

#include <memory>

namespace tavrinel::platform::linux_host {
namespace {

struct PixDeleter {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};
struct TextDeleter {
    void operator()(char* text) const { delete[] text; }
};

}  // namespace

TesseractTextRecognizer::TesseractTextRecognizer() {
    setMsgSeverity(L_SEVERITY_NONE);
}

Result<std::string> TesseractTextRecognizer::recognize(
    std::span<const std::uint8_t> encoded_image) {
    std::unique_ptr<Pix, PixDeleter> pix(pixReadMem(encoded_image.data(), encoded_image.size()));
    if (!pix)
        return fail("The image could not be decoded.");

    // One engine thread per call: calls already run side by side on the blocking pool, and
    // OpenMP's spinning workers only slow a busy machine down.
    omp_set_num_threads(1);
    tesseract::TessBaseAPI engine;
    if (engine.Init(nullptr, "eng") != 0)
        return fail("The English recognition data could not be loaded.");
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
