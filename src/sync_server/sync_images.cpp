// Resampling for phone images: area averaging for thumbnails, stb's triangle filter for
// detail images.
#include "sync_server/sync_images.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>

#include "store/clip_records.h"

namespace tavrinel::sync_server {
namespace {

// The list thumbnail's box, passed as both sides to fit_within, so the longer side becomes 150: a
// 600×300 image gives factor min(0.25, 0.5) = 0.25 and a 150×75 thumbnail.
constexpr std::uint32_t kThumbnailBox = 150;
// Longest side a detail image is sent at; an image within it, and within kDetailMaxStoredBytes,
// goes to the phone as stored.
constexpr std::uint32_t kDetailBox = 2200;
// Stored images above this size are decoded and re-encoded even when their sides already fit
// within kDetailBox.
constexpr std::size_t kDetailMaxStoredBytes = 2'500'000;

// Each target pixel is the mean of the source pixels its area covers (at least one).
DecodedImage area_average(const DecodedImage& image, std::uint32_t width, std::uint32_t height) {
    // The copy keeps the source's layout, so both images have the same number of channels per
    // pixel.
    DecodedImage out;
    out.width = width;
    out.height = height;
    out.layout = image.layout;
    const auto channels = static_cast<std::size_t>(image.channels());
    out.pixels.resize(std::size_t{width} * height * channels);
    for (std::uint32_t y = 0; y < height; ++y) {
        // Source rows [y0, y1) fall to target row y, computed in 64 bits so y × height cannot
        // overflow. Shrinking 300 rows to 75 gives y = 0 → rows 0..3. Enlarging 100 rows to 150
        // gives y = 1 → y0 = 0 and y1 = 2×100/150 = 1, so each target pixel still covers one
        // source row.
        std::uint64_t y0 = std::uint64_t{y} * image.height / height;
        std::uint64_t y1 = std::max(y0 + 1, (std::uint64_t{y} + 1) * image.height / height);
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint64_t x0 = std::uint64_t{x} * image.width / width;
            std::uint64_t x1 = std::max(x0 + 1, (std::uint64_t{x} + 1) * image.width / width);
            for (std::size_t c = 0; c < channels; ++c) {
                std::uint64_t sum = 0;
                for (std::uint64_t sy = y0; sy < y1; ++sy) {
                    const std::uint8_t* row = image.pixels.data() + (sy * image.width) * channels;
                    // Rows are `image.width × channels` bytes apart, with no padding between rows.
                    for (std::uint64_t sx = x0; sx < x1; ++sx)
                        sum += row[sx * channels + c];
                }
                // Never zero, because the max calls above give each span at least one pixel.
                std::uint64_t count = (y1 - y0) * (x1 - x0);
                // Adding count / 2 rounds the mean to the nearest value: a sum of 10 over 4 pixels
                // gives (10 + 2) / 4 = 3.
                out.pixels[(std::size_t{y} * width + x) * channels + c] =
                    static_cast<std::uint8_t>((sum + count / 2) / count);
            }
        }
    }
    return out;
}

}  // namespace

std::pair<std::uint32_t, std::uint32_t> fit_within(std::uint32_t width, std::uint32_t height,
                                                   std::uint32_t box_width,
                                                   std::uint32_t box_height) {
    // The smaller ratio makes the limiting side fill the box. The sides are divisors here;
    // thumbnail_data_url rejects zero sides before calling.
    double factor =
        std::min(static_cast<double>(box_width) / width, static_cast<double>(box_height) / height);
    auto side = [factor](std::uint32_t old_side) {
        // A 5000×2 image fitted into 150×150 has factor 0.03, and its height rounds to 0, which
        // max raises to 1.
        return static_cast<std::uint32_t>(std::max(1.0, std::round(old_side * factor)));
    };
    return {side(width), side(height)};
}

std::uint64_t decode_working_bytes(const ImageHeader& header) {
    // Eight bytes per pixel, so a 1000×1000 header gives 8,000,000 bytes.
    return std::uint64_t{header.width} * header.height * 8;
}

std::optional<std::string> thumbnail_data_url(std::span<const std::uint8_t> bytes) {
    // An unreadable header ends the work before the full decode.
    if (!read_image_header(bytes))
        return std::nullopt;
    Result<DecodedImage> image = decode_image(bytes);
    // Zero sides are rejected here because fit_within divides by them.
    if (!image || image->width == 0 || image->height == 0)
        return std::nullopt;
    auto [width, height] = fit_within(image->width, image->height, kThumbnailBox, kThumbnailBox);
    // The encoded PNG keeps the decoded layout, since area_average copies it.
    Result<std::vector<std::uint8_t>> png = encode_png(area_average(*image, width, height));
    if (!png)
        return std::nullopt;
    return store::png_data_url(*png);
}

Result<DetailImage> detail_image(std::span<const std::uint8_t> bytes) {
    TAVRINEL_CHECK(read_image_header(bytes));
    TAVRINEL_TRY(DecodedImage image, decode_image(bytes));
    DetailImage detail;
    detail.width = image.width;
    detail.height = image.height;
    // Both limits must hold for the stored bytes to be sent unchanged. A 4400×3300 image fails the
    // side limit and is fitted with factor 0.5 to 2200×1650.
    if (bytes.size() <= kDetailMaxStoredBytes &&
        std::max(image.width, image.height) <= kDetailBox) {
        // In this case the decoded pixels serve only to report the sides.
        detail.data_url = store::png_data_url(bytes);
        return detail;
    }
    auto [width, height] = fit_within(image.width, image.height, kDetailBox, kDetailBox);
    // One picture at a time: the decoded one is moved, or dropped once converted.
    DecodedImage rgba;
    // An RGBA image is moved rather than copied. Other layouts are converted, and their pixels are
    // freed right away so only the RGBA copy stays held.
    if (image.layout == PixelLayout::kRgba) {
        rgba = std::move(image);
    } else {
        rgba = to_rgba8(image);
        image.pixels = {};
    }
    DecodedImage resized;
    resized.width = width;
    resized.height = height;
    resized.layout = PixelLayout::kRgba;
    // The buffer that stb writes into: 4 bytes per fitted pixel.
    resized.pixels.resize(std::size_t{width} * height * 4);
    // A fitted size equal to the source's skips resampling. Otherwise stb resamples 4 channels
    // with alpha at index 3, clamped edges, a triangle filter and linear colour. A return of 0
    // from stb is reported as a failure.
    if (width == rgba.width && height == rgba.height) {
        resized.pixels = std::move(rgba.pixels);
    } else if (!stbir_resize_uint8_generic(rgba.pixels.data(), static_cast<int>(rgba.width),
                                           static_cast<int>(rgba.height), 0, resized.pixels.data(),
                                           static_cast<int>(width), static_cast<int>(height), 0, 4,
                                           3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE,
                                           STBIR_COLORSPACE_LINEAR, nullptr)) {
        return fail("the image could not be resized");
    }
    // The resized RGBA pixels are re-encoded as PNG before the data URL is built.
    TAVRINEL_TRY(std::vector<std::uint8_t> png, encode_png(resized));
    detail.data_url = store::png_data_url(png);
    return detail;
}

std::uint64_t detail_image_working_bytes(const ImageHeader& header, std::uint64_t stored_bytes) {
    // PNG of the fitted copy: at most its RGBA pixels and a little framing.
    std::uint64_t sent = stored_bytes;
    // The same condition detail_image uses to choose resizing, so the estimate follows the same
    // branch.
    if (stored_bytes > kDetailMaxStoredBytes ||
        std::max(header.width, header.height) > kDetailBox) {
        auto [width, height] = fit_within(header.width, header.height, kDetailBox, kDetailBox);
        const std::uint64_t fitted = std::uint64_t{width} * height * 4;
        // The PNG bound is the fitted pixels plus 1/64 of them plus 4096. A 2200×1650 fit gives
        // 14,520,000 + 226,875 + 4096 = 14,750,971 bytes, and 29,270,971 bytes once the pixels are
        // added below.
        sent = fitted + fitted / 64 + 4096;
        // The fitted pixels and their PNG.
        sent += fitted;
    }
    // Base64 length is ceil(n / 3) × 4, plus 64 bytes for the prefix. For example, 3 bytes give 4
    // + 64 = 68.
    const std::uint64_t data_url = (sent + 2) / 3 * 4 + 64;
    // The decode's buffers are counted in addition, since they are held during the resize.
    return decode_working_bytes(header) + sent + data_url;
}

}  // namespace tavrinel::sync_server
