// PNG images with known text drawn in, for the text-recognition tests and benchmark: black
// lines of a sans-serif face on white, rendered with cairo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrinel::test {

// A `width` x `height` PNG with `lines` drawn from the top left, `font_px` pixels high.
std::vector<std::uint8_t> text_png(int width, int height, const std::vector<std::string>& lines,
                                   double font_px);

}  // namespace tavrinel::test
