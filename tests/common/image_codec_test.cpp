// Image decoding limits and deterministic PNG encoding. JPEG and BMP inputs are made with
// stb_image_write inside the test; oversized pictures are hand-made headers only.
#include "common/image_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/utf8.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace tavrinel {
namespace {

using Bytes = std::vector<std::uint8_t>;

DecodedImage gradient(std::uint32_t width, std::uint32_t height, PixelLayout layout) {
    DecodedImage image;
    image.width = width;
    image.height = height;
    image.layout = layout;
    const auto channels = static_cast<std::size_t>(image.channels());
    image.pixels.resize(static_cast<std::size_t>(width) * height * channels);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = static_cast<std::uint8_t>((i * 7 + i / channels * 13) & 0xFF);
    }
    return image;
}

void append_be32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((value >> shift) & 0xFF);
}

void append_le(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back((value >> (8 * i)) & 0xFF);
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Signature, IHDR claiming width × height RGBA, and an empty IDAT: a header and nothing more.
Bytes png_header_only(std::uint32_t width, std::uint32_t height) {
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    append_be32(out, 13);
    const std::size_t chunk_start = out.size();
    for (char c : std::string("IHDR"))
        out.push_back(static_cast<std::uint8_t>(c));
    append_be32(out, width);
    append_be32(out, height);
    out.insert(out.end(), {8, 6, 0, 0, 0});
    append_be32(out, crc32(out.data() + chunk_start, out.size() - chunk_start));
    append_be32(out, 0);
    const std::size_t idat_start = out.size();
    for (char c : std::string("IDAT"))
        out.push_back(static_cast<std::uint8_t>(c));
    append_be32(out, crc32(out.data() + idat_start, 4));
    return out;
}

// BITMAPFILEHEADER and BITMAPINFOHEADER of a 24-bit picture, without pixel data.
Bytes bmp_header_only(std::uint32_t width, std::uint32_t height) {
    Bytes out = {'B', 'M'};
    append_le(out, 54, 4);
    append_le(out, 0, 4);
    append_le(out, 54, 4);
    append_le(out, 40, 4);
    append_le(out, width, 4);
    append_le(out, height, 4);
    append_le(out, 1, 2);
    append_le(out, 24, 2);
    append_le(out, 0, 4);
    for (int i = 0; i < 5; ++i)
        append_le(out, 0, 4);
    return out;
}

// Start of image and a baseline start-of-frame segment for three components.
Bytes jpeg_header_only(std::uint32_t width, std::uint32_t height) {
    Bytes out = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 8};
    out.push_back((height >> 8) & 0xFF);
    out.push_back(height & 0xFF);
    out.push_back((width >> 8) & 0xFF);
    out.push_back(width & 0xFF);
    out.insert(out.end(), {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    return out;
}

void collect(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

TEST(ImageFormat, IsRecognisedByMagicBytesOnly) {
    EXPECT_EQ(detect_image_format(png_header_only(1, 1)), ImageFormat::kPng);
    EXPECT_EQ(detect_image_format(Bytes{0xFF, 0xD8, 0xFF, 0xE0}), ImageFormat::kJpeg);
    EXPECT_EQ(detect_image_format(Bytes{'B', 'M', 0}), ImageFormat::kBmp);
    EXPECT_EQ(detect_image_format(Bytes{'G', 'I', 'F', '8', '9', 'a'}), ImageFormat::kUnknown);
    EXPECT_EQ(detect_image_format(Bytes{0x89, 'P', 'N'}), ImageFormat::kUnknown);
    EXPECT_EQ(detect_image_format(Bytes{}), ImageFormat::kUnknown);
}

TEST(ImageDecode, RefusesOtherFormatsBeforeDecoding) {
    // A complete 1x1 GIF, which the decoder library could read if it were allowed to.
    const Bytes gif = {'G', 'I', 'F', '8', '9',  'a',  1,    0,    1, 0, 0x80, 0,
                       0,   0,   0,   0,   0xFF, 0xFF, 0xFF, ',',  0, 0, 0,    0,
                       1,   0,   1,   0,   0,    2,    2,    0x44, 1, 0, ';'};
    for (const Bytes& bytes : {gif, Bytes{}, Bytes{'h', 'e', 'l', 'l', 'o'}}) {
        auto decoded = decode_image(bytes);
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.error(),
                  "The image format could not be determined (only PNG, JPEG and BMP are read)");
    }
}

TEST(ImageDecode, RefusesPicturesOverOneHundredMegapixelsFromTheHeader) {
    for (const Bytes& bytes : {png_header_only(20000, 20000), bmp_header_only(20000, 20000),
                               jpeg_header_only(20000, 20000)}) {
        auto header = read_image_header(bytes);
        ASSERT_FALSE(header.ok());
        EXPECT_EQ(header.error(),
                  "The image is too large to decode: 20000x20000 pixels is over the limit of 100 "
                  "megapixels");
        EXPECT_EQ(decode_image(bytes).error(), header.error());
    }
    // Exactly 100 megapixels passes the header check (the missing pixels then fail to decode).
    auto at_limit = read_image_header(png_header_only(10000, 10000));
    ASSERT_TRUE(at_limit.ok()) << at_limit.error();
    EXPECT_EQ(at_limit->width, 10000u);
    EXPECT_FALSE(decode_image(png_header_only(10000, 10000)).ok());
}

TEST(ImageDecode, CorruptDataGivesTheDecodersMessage) {
    Bytes truncated = *encode_png(gradient(16, 16, PixelLayout::kRgb));
    truncated.resize(truncated.size() / 2);
    auto decoded = decode_image(truncated);
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().rfind("Failed to decode the PNG image: ", 0), 0u) << decoded.error();
}

// A valid PNG with a critical chunk of type `type` and no data right after its IHDR.
Bytes png_with_chunk(const std::string& type) {
    Bytes png = *encode_png(gradient(4, 4, PixelLayout::kRgb));
    Bytes chunk;
    append_be32(chunk, 0);
    chunk.insert(chunk.end(), type.begin(), type.end());
    append_be32(chunk, crc32(chunk.data() + 4, 4));
    const std::size_t after_ihdr = 8 + 4 + 4 + 13 + 4;
    png.insert(png.begin() + after_ihdr, chunk.begin(), chunk.end());
    return png;
}

TEST(ImageDecode, PngFailuresGiveAReadableReason) {
    Bytes truncated = *encode_png(gradient(16, 16, PixelLayout::kRgb));
    truncated.resize(truncated.size() / 2);
    const struct {
        const char* why;
        Bytes bytes;
    } cases[] = {
        {"truncated", truncated},
        {"unknown critical chunk named from a NUL", png_with_chunk(std::string("\0BCD", 4))},
        {"unknown critical chunk named by bytes that are not UTF-8", png_with_chunk("\xC0\x80"
                                                                                    "AB")},
        {"unknown critical chunk with a plain name", png_with_chunk("QQQQ")},
    };
    const std::string prefix = "Failed to decode the PNG image: ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto decoded = decode_image(c.bytes);
        ASSERT_FALSE(decoded.ok());
        const std::string& error = decoded.error();
        ASSERT_EQ(error.rfind(prefix, 0), 0u) << error;
        const std::string reason = error.substr(prefix.size());
        EXPECT_FALSE(reason.empty());
        EXPECT_TRUE(is_valid_utf8(error)) << error;
        for (char ch : reason)
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << "byte " << int(static_cast<unsigned char>(ch));
    }
}

TEST(ImageDecode, BitmapShorterThanItsHeaderSaysIsRefused) {
    const DecodedImage rgb = gradient(5, 4, PixelLayout::kRgb);  // rows of 15 bytes, padded to 16
    Bytes bmp;
    ASSERT_NE(stbi_write_bmp_to_func(collect, &bmp, 5, 4, 3, rgb.pixels.data()), 0);
    ASSERT_EQ(bmp.size(), 54u + 4 * 16);
    EXPECT_FALSE(bmp_pixel_data_is_short(bmp));
    for (std::size_t missing : {std::size_t{1}, std::size_t{16}, std::size_t{4 * 16}}) {
        SCOPED_TRACE(missing);
        const Bytes cut(bmp.begin(), bmp.end() - static_cast<std::ptrdiff_t>(missing));
        EXPECT_TRUE(bmp_pixel_data_is_short(cut));
        auto decoded = decode_image(cut);
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.error(),
                  "Failed to decode the BMP image: its pixel data is shorter than its header says");
    }
    // Only bitmaps say how long their pixel data is.
    EXPECT_FALSE(bmp_pixel_data_is_short(png_header_only(4, 4)));
}

TEST(PngEncode, RoundTripsEveryLayout) {
    for (PixelLayout layout :
         {PixelLayout::kGray, PixelLayout::kGrayAlpha, PixelLayout::kRgb, PixelLayout::kRgba}) {
        const DecodedImage image = gradient(37, 11, layout);
        auto png = encode_png(image);
        ASSERT_TRUE(png.ok()) << png.error();
        auto decoded = decode_image(*png);
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        EXPECT_EQ(decoded->width, 37u);
        EXPECT_EQ(decoded->height, 11u);
        EXPECT_EQ(decoded->layout, layout);
        EXPECT_EQ(decoded->pixels, image.pixels);
    }
}

TEST(PngEncode, SameImageGivesIdenticalBytes) {
    const DecodedImage image = gradient(64, 48, PixelLayout::kRgba);
    auto first = encode_png(image);
    auto second = encode_png(gradient(64, 48, PixelLayout::kRgba));
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(*first, *second);
    // Re-encoding the decoded picture also gives the same bytes.
    EXPECT_EQ(*encode_png(*decode_image(*first)), *first);
    // No tIME chunk.
    const std::string text(first->begin(), first->end());
    EXPECT_EQ(text.find("tIME"), std::string::npos);
}

TEST(PngEncode, RefusesBuffersThatDoNotMatchTheSize) {
    DecodedImage image = gradient(4, 4, PixelLayout::kRgba);
    image.pixels.pop_back();
    auto png = encode_png(image);
    ASSERT_FALSE(png.ok());
    EXPECT_EQ(png.error(), "Cannot encode PNG: 63 pixel bytes do not match 4x4 with 4 channels");
    EXPECT_FALSE(encode_png(DecodedImage{}).ok());
}

TEST(ImageDecode, ReadsJpegAndBmpAndGivesRgba) {
    const DecodedImage rgb = gradient(8, 8, PixelLayout::kRgb);
    Bytes bmp;
    ASSERT_NE(stbi_write_bmp_to_func(collect, &bmp, 8, 8, 3, rgb.pixels.data()), 0);
    auto from_bmp = decode_image(bmp);
    ASSERT_TRUE(from_bmp.ok()) << from_bmp.error();
    EXPECT_EQ(from_bmp->pixels, rgb.pixels);

    Bytes jpeg;
    ASSERT_NE(stbi_write_jpg_to_func(collect, &jpeg, 8, 8, 3, rgb.pixels.data(), 90), 0);
    auto from_jpeg = decode_image_rgba8(jpeg);
    ASSERT_TRUE(from_jpeg.ok()) << from_jpeg.error();
    EXPECT_EQ(from_jpeg->layout, PixelLayout::kRgba);
    EXPECT_EQ(from_jpeg->pixels.size(), 8u * 8u * 4u);
    EXPECT_EQ(from_jpeg->pixels[3], 255);
}

TEST(ImageConvert, SpreadsGrayAndFillsAlpha) {
    DecodedImage gray;
    gray.width = 2;
    gray.height = 1;
    gray.layout = PixelLayout::kGrayAlpha;
    gray.pixels = {10, 20, 30, 40};
    EXPECT_EQ(to_rgba8(gray).pixels, (Bytes{10, 10, 10, 20, 30, 30, 30, 40}));
    gray.layout = PixelLayout::kGray;
    gray.pixels = {7, 9};
    EXPECT_EQ(to_rgba8(gray).pixels, (Bytes{7, 7, 7, 255, 9, 9, 9, 255}));
}

}  // namespace
}  // namespace tavrinel
