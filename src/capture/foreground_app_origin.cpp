// Naming and icon rules for the source application: the platform gives raw parts, this file
// decides what is shown; failures leave the name or the icon empty, each on its own.
#include "capture/foreground_app_origin.h"

#include <filesystem>

#include "common/image_codec.h"
#include "common/utf8.h"
#include "store/clip_records.h"

namespace tavrinel::capture {
namespace {

std::optional<std::string> file_name_of(const std::optional<std::string>& path) {
    if (!path)
        return std::nullopt;
    std::string name = std::filesystem::path(*path).filename().string();
    if (name.empty() || !is_valid_utf8(name))
        return std::nullopt;
    return name;
}

std::optional<std::string> icon_data_url(const std::optional<platform::RgbaImage>& icon) {
    if (!icon || icon->width == 0 || icon->height == 0)
        return std::nullopt;
    std::size_t needed = std::size_t{icon->width} * icon->height * 4;
    if (icon->pixels.size() < needed)
        return std::nullopt;
    DecodedImage image;
    image.width = icon->width;
    image.height = icon->height;
    image.layout = PixelLayout::kRgba;
    image.pixels.assign(icon->pixels.begin(),
                        icon->pixels.begin() + static_cast<std::ptrdiff_t>(needed));
    auto png = encode_png(image);
    if (!png.ok())
        return std::nullopt;
    return store::png_data_url(*png);
}

}  // namespace

AppOrigin foreground_app_origin(platform::SourceApp& source_app) {
    platform::ForegroundApp app = source_app.foreground_app();
    AppOrigin origin;
    if (app.display_name && is_valid_utf8(*app.display_name) &&
        !trim_unicode_whitespace(*app.display_name).empty()) {
        origin.name = app.display_name;
    } else {
        origin.name = file_name_of(app.executable_path);
    }
    origin.icon_data_url = icon_data_url(app.icon);
    return origin;
}

}  // namespace tavrinel::capture
