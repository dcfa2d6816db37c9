// Images for phones: fitting into a box, the 150×150 list thumbnail and the detail image.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "common/image_codec.h"
#include "common/result.h"

namespace tavrinel::sync_server {

// The size of (width, height) fitted into (box_width, box_height), aspect kept, each side
// rounded to the nearest pixel and at least 1; smaller images are enlarged.
std::pair<std::uint32_t, std::uint32_t> fit_within(std::uint32_t width, std::uint32_t height,
                                                   std::uint32_t box_width,
                                                   std::uint32_t box_height);

// The most bytes that decoding an image of `header` holds at once: the decoder's buffers and
// the decoded copy, at up to four 8-bit channels.
std::uint64_t decode_working_bytes(const ImageHeader& header);

// A PNG data URL of the image fitted within 150×150 by area averaging, none on any failure.
std::optional<std::string> thumbnail_data_url(std::span<const std::uint8_t> bytes);

struct DetailImage {
    std::string data_url;
    std::uint32_t width = 0;  // of the stored image
    std::uint32_t height = 0;
};

// The stored bytes as a data URL, or above 2,500,000 bytes or 2200 pixels on the longer side
// a triangle-filtered RGBA copy fitted within 2200×2200. Fails with the codec's message.
Result<DetailImage> detail_image(std::span<const std::uint8_t> bytes);

// The most bytes that detail_image holds at once for `stored_bytes` of an image of `header`
// (not counting the stored bytes), its data URL included.
std::uint64_t detail_image_working_bytes(const ImageHeader& header, std::uint64_t stored_bytes);

}  // namespace tavrinel::sync_server
