// Image decoding (PNG, JPEG and BMP only, recognised by their magic bytes, at most
// 100 megapixels) and deterministic PNG encoding: one decoded image, one byte sequence.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tavrinel {

// Largest picture that is decoded: width × height must not exceed this.
inline constexpr std::uint64_t kMaxImagePixels = 100'000'000;

enum class ImageFormat { kUnknown, kPng, kJpeg, kBmp };

// 8-bit samples, interleaved; the value is the number of channels.
enum class PixelLayout : std::uint8_t { kGray = 1, kGrayAlpha = 2, kRgb = 3, kRgba = 4 };

struct DecodedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    PixelLayout layout = PixelLayout::kRgba;
    // width × height × channels bytes, rows top to bottom without padding.
    std::vector<std::uint8_t> pixels;

    int channels() const { return static_cast<int>(layout); }
};

struct ImageHeader {
    ImageFormat format = ImageFormat::kUnknown;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

std::string_view image_format_name(ImageFormat format);

// The format named by the first bytes, without looking further.
ImageFormat detect_image_format(std::span<const std::uint8_t> bytes);

// Format and dimensions read from the header alone. Fails for an unknown format, an
// unreadable header or a picture over kMaxImagePixels.
Result<ImageHeader> read_image_header(std::span<const std::uint8_t> bytes);

// For a bitmap whose header the decoder reads (uncompressed or bit fields): whether the bytes
// end before the pixel rows that the header counts. False for any other image.
bool bmp_pixel_data_is_short(std::span<const std::uint8_t> bytes);

// Decodes after read_image_header has accepted the bytes; the layout is the file's own
// (16-bit samples become 8-bit).
Result<DecodedImage> decode_image(std::span<const std::uint8_t> bytes);

// The same picture as 8-bit RGBA (gray is spread to R, G and B; missing alpha is 255).
DecodedImage to_rgba8(const DecodedImage& image);
Result<DecodedImage> decode_image_rgba8(std::span<const std::uint8_t> bytes);

// PNG of the image in its own layout with fixed settings (zlib level 6, the Up filter on
// every row — about twice as fast as adaptive filtering on screenshots for a few per cent
// more bytes —, no interlace, no time or text chunks), so equal images give equal bytes. Fails when
// the pixel buffer does not match the dimensions or libpng reports an error.
Result<std::vector<std::uint8_t>> encode_png(const DecodedImage& image);

}  // namespace tavrinel
