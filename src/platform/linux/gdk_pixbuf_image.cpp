// RGBA pixels copied into a GdkPixbuf.
#include "platform/linux/gdk_pixbuf_image.h"

namespace tavrinel::platform::linux_host {

// Null for an empty image, or when the buffer is not exactly width × height × 4 bytes; a 2×3 image
// needs 24.
GdkPixbuf* pixbuf_from(const RgbaImage& image) {
    if (image.width == 0 || image.height == 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        return nullptr;
    }
    GBytes* bytes = g_bytes_new(image.pixels.data(), image.pixels.size());
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(
        bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
        static_cast<int>(image.height), static_cast<int>(image.width * 4));
    // The pixbuf keeps its own reference to the copied bytes, so dropping this one leaves the
    // pixbuf valid.
    g_bytes_unref(bytes);
    return pixbuf;
}

}  // namespace tavrinel::platform::linux_host
