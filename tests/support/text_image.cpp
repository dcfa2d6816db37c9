// Cairo's own text calls are enough for plain lines; the PNG is written into memory.
#include "support/text_image.h"

#include <cairo.h>

#include <memory>

namespace tavrinel::test {
namespace {

// This is Cairo's write callback: each PNG chunk is appended to the vector passed as closure, and
// returning success lets writing go on.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::vector<std::uint8_t> text_png(int width, int height, const std::vector<std::string>& lines,
                                   double font_px) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()),
                                                          cairo_destroy);
    // The whole surface is painted white before the text is drawn in black.
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    cairo_select_font_face(cr.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr.get(), font_px);
    double baseline = font_px * 2;
    for (const std::string& line : lines) {
        cairo_move_to(cr.get(), font_px, baseline);
        cairo_show_text(cr.get(), line.c_str());
        baseline += font_px * 1.6;
    }
    // The flush finishes all drawing on the surface before its pixels are encoded as PNG.
    cairo_surface_flush(surface.get());
    std::vector<std::uint8_t> png;
    cairo_surface_write_to_png_stream(surface.get(), append_bytes, &png);
    return png;
}

}  // namespace tavrinel::test
