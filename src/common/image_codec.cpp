// Decoding by stb_image (its PNG, JPEG and BMP decoders, in stb_image.cpp); encoding by libpng.
// libpng reports errors by longjmp, so its calls sit in a function with trivial locals only.
#include "common/image_codec.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <string>

#define STBI_NO_STDIO
#include <stb_image.h>

namespace tavrinel {
namespace {

// Compares only the leading bytes with the magic sequence. A span shorter than the magic is
// refused first, so std::equal never reads past the end; an empty span therefore never matches.
bool starts_with(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> magic) {
    if (bytes.size() < magic.size())
        return false;
    return std::equal(magic.begin(), magic.end(), bytes.begin());
}

// Width, then "x", then height: 640 and 480 give "640x480". Every size message uses this text.
std::string dimensions_text(std::uint64_t width, std::uint64_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Both fields are 64-bit so that the product of two 32-bit header values, at most (2^32−1)², fits
// before it is compared with kMaxImagePixels.
struct Dimensions {
    std::uint64_t width;
    std::uint64_t height;
};

// Each byte shifts the earlier ones up by eight bits, so bytes 00 00 01 E0 give 480. Callers keep
// count at most 4 and offset + count within the span; nothing is checked here.
std::uint32_t read_be(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = (value << 8) | bytes[offset + i];
    return value;
}

// Walks from the last byte down, so the first byte lands lowest: bytes E0 01 give 0x01E0 = 480.
std::uint32_t read_le(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;)
        value = (value << 8) | bytes[offset + i];
    return value;
}

// The dimensions a header claims, when it is long enough to say: PNG's IHDR, BMP's info
// header (a negative height means top-down rows), JPEG's first start-of-frame marker.
std::optional<Dimensions> claimed_dimensions(ImageFormat format,
                                             std::span<const std::uint8_t> bytes) {
    switch (format) {
        case ImageFormat::kPng:
            // An 8-byte signature, a 4-byte chunk length and "IHDR" come first, so width starts at
            // 16 and height at 20; 24 bytes hold both.
            if (bytes.size() < 24)
                return std::nullopt;
            return Dimensions{read_be(bytes, 16, 4), read_be(bytes, 20, 4)};
        case ImageFormat::kBmp: {
            // A 14-byte file header precedes the info header, whose size field sits at 14. 26
            // bytes cover the 32-bit width and height at 18 and 22.
            if (bytes.size() < 26)
                return std::nullopt;
            // Size 12 is the core header, whose width and height are only 16 bits each.
            if (read_le(bytes, 14, 4) == 12) {
                return Dimensions{read_le(bytes, 18, 2), read_le(bytes, 20, 2)};
            }
            // Reinterpreted as signed because a negative height is valid.
            const auto width = static_cast<std::int32_t>(read_le(bytes, 18, 4));
            const auto height = static_cast<std::int32_t>(read_le(bytes, 22, 4));
            // Widens to 64 bits before negating, so -2147483648 yields 2147483648 instead of
            // overflowing int32.
            const auto magnitude = [](std::int32_t v) {
                return static_cast<std::uint64_t>(v < 0 ? -static_cast<std::int64_t>(v) : v);
            };
            return Dimensions{magnitude(width), magnitude(height)};
        }
        case ImageFormat::kJpeg: {
            // Skips the FF D8 start-of-image marker.
            std::size_t offset = 2;
            // Each step needs the two marker bytes and the two-byte segment length in range.
            while (offset + 4 <= bytes.size()) {
                // A byte other than FF where a marker must begin ends the search with no
                // dimensions.
                if (bytes[offset] != 0xFF)
                    return std::nullopt;
                const std::uint8_t marker = bytes[offset + 1];
                // Fill bytes (FF before FF) are skipped one at a time.
                if (marker == 0xFF) {
                    ++offset;
                    continue;
                }
                // C0–CF are frame markers, except C4 (Huffman tables), C8 (reserved) and CC
                // (arithmetic conditioning).
                const bool start_of_frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                                            marker != 0xC8 && marker != 0xCC;
                if (start_of_frame) {
                    // After marker and length come precision (offset+4), height (offset+5) and
                    // width (offset+7), so 9 bytes are needed.
                    if (offset + 9 > bytes.size())
                        return std::nullopt;
                    return Dimensions{read_be(bytes, offset + 7, 2), read_be(bytes, offset + 5, 2)};
                }
                // The length counts itself but not the marker: a 16-byte APP0 segment at offset 2
                // puts the next marker at 20.
                offset += 2 + read_be(bytes, offset + 2, 2);
            }
            return std::nullopt;
        }
        case ImageFormat::kUnknown:
            break;
    }
    return std::nullopt;
}

// BITMAPINFOHEADER compression values whose pixel rows have a fixed size.
constexpr std::uint32_t kBmpUncompressed = 0;
// The only codes for which bmp_pixel_data_is_short computes an expected end; run-length rows vary
// in size.
constexpr std::uint32_t kBmpBitFields = 3;

// The decoder's reason for its last failure on this thread.
std::string decoder_reason() {
    // stb_image keeps its last reason. A null or empty one is replaced so the message never ends
    // in a bare colon.
    const char* reason = stbi_failure_reason();
    if (reason == nullptr || reason[0] == '\0')
        return "the decoder gave no reason";
    return reason;
}

// Where libpng's error callback leaves its message before jumping back.
struct PngErrorState {
    // Set by write_png's setjmp; on_png_error jumps back through it.
    std::jmp_buf jump;
    // A fixed array rather than a std::string, so the state stays trivially destructible across
    // the longjmp.
    char message[256];
};

// Copies at most 255 characters and terminates them, then jumps to write_png's setjmp; it never
// returns to libpng. A null message becomes fixed text.
void on_png_error(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
    std::strncpy(state->message, message != nullptr ? message : "unknown libpng error",
                 sizeof state->message - 1);
    state->message[sizeof state->message - 1] = '\0';
    std::longjmp(state->jump, 1);
}

// Empty, so warnings neither stop encoding nor reach the caller.
void on_png_warning(png_structp, png_const_charp) {}

// Appends each block libpng emits to the vector registered as the io pointer in write_png, so the
// whole PNG builds up in memory.
void on_png_write(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing to flush, since output goes only to memory.
void on_png_flush(png_structp) {}

int png_color_type(PixelLayout layout) {
    switch (layout) {
        case PixelLayout::kGray:
            return PNG_COLOR_TYPE_GRAY;
        case PixelLayout::kGrayAlpha:
            return PNG_COLOR_TYPE_GRAY_ALPHA;
        case PixelLayout::kRgb:
            return PNG_COLOR_TYPE_RGB;
        case PixelLayout::kRgba:
            return PNG_COLOR_TYPE_RGBA;
    }
    // Reached only for a value outside the four enumerators; encode_png refuses those before
    // calling.
    return PNG_COLOR_TYPE_RGBA;
}

// Runs every libpng call of one encoding. Returns false after a libpng error, whose text is
// then in state.message. Only trivially destructible locals live here (longjmp target).
bool write_png(png_structp png, png_infop info, PngErrorState& state, const DecodedImage& image,
               png_bytepp rows, std::vector<std::uint8_t>* out) {
    // setjmp returns 0 when first set and nonzero when on_png_error jumps back; every libpng call
    // must follow it.
    if (setjmp(state.jump) != 0)
        return false;
    png_set_write_fn(png, out, on_png_write, on_png_flush);
    // Bit depth 8 matches the one byte per sample that DecodedImage holds.
    png_set_IHDR(png, info, image.width, image.height, 8, png_color_type(image.layout),
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    // Takes one pointer per row, as built by encode_png.
    png_write_image(png, rows);
    // A null info pointer writes the end without adding chunks.
    png_write_end(png, nullptr);
    return true;
}

// Owns the write and info structures and frees them when encode_png returns, on success or after a
// libpng error. The error pointer &state ties on_png_error to the caller's PngErrorState.
class PngWriteHandles {
  public:
    explicit PngWriteHandles(PngErrorState& state)
        : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, on_png_error,
                                       on_png_warning)) {
        // The info structure is created only after the write structure; either may stay null, and
        // encode_png checks both.
        if (png_ != nullptr)
            info_ = png_create_info_struct(png_);
    }
    ~PngWriteHandles() {
        // Passes null for the info argument when none was created.
        if (png_ != nullptr)
            png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr);
    }
    PngWriteHandles(const PngWriteHandles&) = delete;
    PngWriteHandles& operator=(const PngWriteHandles&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

  private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

}  // namespace

// Names used in error messages; kUnknown gives "unknown".
std::string_view image_format_name(ImageFormat format) {
    switch (format) {
        case ImageFormat::kPng:
            return "PNG";
        case ImageFormat::kJpeg:
            return "JPEG";
        case ImageFormat::kBmp:
            return "BMP";
        case ImageFormat::kUnknown:
            break;
    }
    return "unknown";
}

ImageFormat detect_image_format(std::span<const std::uint8_t> bytes) {
    // The 8-byte PNG signature, JPEG's FF D8 FF and BMP's "BM"; anything else, including an empty
    // span, is unknown.
    if (starts_with(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
        return ImageFormat::kPng;
    if (starts_with(bytes, {0xFF, 0xD8, 0xFF}))
        return ImageFormat::kJpeg;
    if (starts_with(bytes, {'B', 'M'}))
        return ImageFormat::kBmp;
    return ImageFormat::kUnknown;
}

Result<ImageHeader> read_image_header(std::span<const std::uint8_t> bytes) {
    const ImageFormat format = detect_image_format(bytes);
    if (format == ImageFormat::kUnknown) {
        return fail("The image format could not be determined (only PNG, JPEG and BMP are read)");
    }
    // stb_image takes the length as an int, so longer data cannot be passed to it.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return fail("The image data is too large to decode (" + std::to_string(bytes.size()) +
                    " bytes)");
    }
    const std::string format_name(image_format_name(format));
    // Our own header reading first, so that the size limit speaks before the decoder does.
    const std::optional<Dimensions> claimed = claimed_dimensions(format, bytes);
    // Both sides are 64-bit, so 20000×6000 = 120,000,000 is refused here before stb_image sees the
    // data.
    if (claimed && claimed->width * claimed->height > kMaxImagePixels) {
        return fail("The image is too large to decode: " +
                    dimensions_text(claimed->width, claimed->height) +
                    " pixels is over the limit of 100 megapixels");
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // Returns 0 on failure, leaving the reason for decoder_reason.
    if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                              &channels) == 0) {
        return fail("Failed to read the " + format_name + " image header: " + decoder_reason());
    }
    if (width <= 0 || height <= 0) {
        return fail(
            "The image has no pixels (" +
            dimensions_text(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)) +
            ")");
    }
    // Checked again with the decoder's own dimensions, for headers claimed_dimensions could not
    // read (for example a JPEG whose frame lies past the end).
    const auto pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixels > kMaxImagePixels) {
        return fail(
            "The image is too large to decode: " +
            dimensions_text(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)) +
            " pixels is over the limit of 100 megapixels");
    }
    return ImageHeader{format, static_cast<std::uint32_t>(width),
                       static_cast<std::uint32_t>(height)};
}

bool bmp_pixel_data_is_short(std::span<const std::uint8_t> bytes) {
    // 26 bytes reach the width and height that claimed_dimensions reads.
    if (detect_image_format(bytes) != ImageFormat::kBmp || bytes.size() < 26)
        return false;
    const std::uint32_t header_size = read_le(bytes, 14, 4);
    std::uint32_t bits_per_pixel = 0;
    // In the core header, bits per pixel follow width, height and planes, at 24.
    if (header_size == 12) {
        bits_per_pixel = read_le(bytes, 24, 2);
    } else if (header_size == 40 || header_size == 56 || header_size == 108 || header_size == 124) {
        if (bytes.size() < 34)
            return false;
        bits_per_pixel = read_le(bytes, 28, 2);
        const std::uint32_t compression = read_le(bytes, 30, 4);
        if (compression != kBmpUncompressed && compression != kBmpBitFields)
            return false;
    } else {
        return false;
    }
    if (bits_per_pixel != 1 && bits_per_pixel != 4 && bits_per_pixel != 8 && bits_per_pixel != 16 &&
        bits_per_pixel != 24 && bits_per_pixel != 32) {
        return false;
    }
    const std::optional<Dimensions> claimed = claimed_dimensions(ImageFormat::kBmp, bytes);
    // Over the limit, the size check speaks instead (and the sums below stay in range).
    if (!claimed || claimed->width * claimed->height > kMaxImagePixels)
        return false;
    // Rows are padded to whole 32-bit words.
    const std::uint64_t row_bytes = (claimed->width * bits_per_pixel + 31) / 32 * 4;
    // Offset 10 holds where pixel data begins. With offset 54, 12-byte rows and height 2, the end
    // is 78, so a 70-byte file is short.
    const std::uint64_t pixel_data_end = read_le(bytes, 10, 4) + row_bytes * claimed->height;
    return pixel_data_end > bytes.size();
}

Result<DecodedImage> decode_image(std::span<const std::uint8_t> bytes) {
    TAVRINEL_TRY(const ImageHeader header, read_image_header(bytes));
    // The length check is reported before decoding, with its own message.
    if (header.format == ImageFormat::kBmp && bmp_pixel_data_is_short(bytes)) {
        return fail(
            "Failed to decode the BMP image: its pixel data is shorter than its header says");
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // Requested channels 0 keeps the file's own channel count.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                            &height, &channels, 0);
    if (pixels == nullptr) {
        return fail(std::string("Failed to decode the ") +
                    std::string(image_format_name(header.format)) + " image: " + decoder_reason());
    }
    DecodedImage image;
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    // channels is 1–4, the enumerator values of PixelLayout.
    image.layout = static_cast<PixelLayout>(channels);
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                             static_cast<std::size_t>(channels);
    // Copied into the vector, then the decoder's buffer is freed exactly once.
    image.pixels.assign(pixels, pixels + size);
    stbi_image_free(pixels);
    return image;
}

DecodedImage to_rgba8(const DecodedImage& image) {
    // Already RGBA: returns a copy unchanged.
    if (image.layout == PixelLayout::kRgba)
        return image;
    DecodedImage rgba;
    rgba.width = image.width;
    rgba.height = image.height;
    rgba.layout = PixelLayout::kRgba;
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    const auto channels = static_cast<std::size_t>(image.channels());
    rgba.pixels.resize(count * 4);
    // Each pixel reads channels bytes and writes four; gray fills R, G and B with the same value.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* in = image.pixels.data() + i * channels;
        std::uint8_t* out = rgba.pixels.data() + i * 4;
        switch (image.layout) {
            case PixelLayout::kGray:
                out[0] = out[1] = out[2] = in[0];
                out[3] = 255;
                break;
            case PixelLayout::kGrayAlpha:
                out[0] = out[1] = out[2] = in[0];
                out[3] = in[1];
                break;
            case PixelLayout::kRgb:
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = 255;
                break;
            // Unreachable, since RGBA returned above.
            case PixelLayout::kRgba:
                break;
        }
    }
    return rgba;
}

Result<DecodedImage> decode_image_rgba8(std::span<const std::uint8_t> bytes) {
    TAVRINEL_TRY(DecodedImage image, decode_image(bytes));
    if (image.layout == PixelLayout::kRgba)
        return image;  // moved, not copied
    return to_rgba8(image);
}

Result<std::vector<std::uint8_t>> encode_png(const DecodedImage& image) {
    const int channels = image.channels();
    if (channels < 1 || channels > 4)
        return fail("Cannot encode PNG: unknown pixel layout");
    if (image.width == 0 || image.height == 0) {
        return fail("Cannot encode PNG: the image has no pixels (" +
                    dimensions_text(image.width, image.height) + ")");
    }
    // Bytes per row; rows carry no padding.
    const std::size_t stride =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(channels);
    // Guarantees every row pointer below covers a full row inside pixels.
    if (image.pixels.size() != stride * image.height) {
        return fail("Cannot encode PNG: " + std::to_string(image.pixels.size()) +
                    " pixel bytes do not match " + dimensions_text(image.width, image.height) +
                    " with " + std::to_string(channels) + " channels");
    }
    std::vector<png_bytep> rows(image.height);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        // Rows start stride bytes apart; the const_cast only matches libpng's non-const row
        // pointer type.
        rows[y] = const_cast<png_bytep>(image.pixels.data() + y * stride);
    }
    std::vector<std::uint8_t> out;
    // Declared before handles, so it outlives them; the write structure keeps &state as its error
    // pointer.
    PngErrorState state{};
    PngWriteHandles handles(state);
    if (handles.png() == nullptr || handles.info() == nullptr) {
        return fail("Cannot encode PNG: libpng could not be initialised");
    }
    // On false, on_png_error has left the message in state.message.
    if (!write_png(handles.png(), handles.info(), state, image, rows.data(), &out)) {
        return fail(std::string("Cannot encode PNG: ") + state.message);
    }
    return out;
}

}  // namespace tavrinel
