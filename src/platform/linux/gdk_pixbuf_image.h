// GdkPixbuf from the platform's RGBA images, for the window icon and the tray icon.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/api/geometry.h"

namespace tavrinel::platform::linux_host {

// A new pixbuf (the caller unrefs it), or null when the pixels do not match the size.
GdkPixbuf* pixbuf_from(const RgbaImage& image);

}  // namespace tavrinel::platform::linux_host
