// The blocking jobs behind the image commands: text recognition of an image clip, and an image
// clip's PNG data URL. Both open their own connection and run on the blocking pool.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/result.h"
#include "platform/api/text_recognizer.h"

namespace tavrinel::capture {

inline constexpr const char* kNotAnImageMessage = "Clip is not an image";
inline constexpr const char* kRecognitionFailedPrefix = "OCR failed: ";

// The text recognised in the unlocked image clip `id` (empty when there is none). A missing
// clip fails with the store's text, a locked one with kLockedClipMessage, any other type with
// kNotAnImageMessage, a recognition failure with "OCR failed: {engine text}".
Result<std::string> run_ocr_job(platform::TextRecognizer& recognizer,
                                const std::filesystem::path& db_path, std::int64_t id);

// The stored bytes of an unlocked image clip as a PNG data URL, unchecked; none for a locked
// clip or another type. A missing clip fails with the store's text.
Result<std::optional<std::string>> load_clip_image_data_url(const std::filesystem::path& db_path,
                                                            std::int64_t id);

}  // namespace tavrinel::capture
