// The lock is checked before the type, so a locked clip of any type gives the unlock text.
#include "capture/text_recognition.h"

#include "capture/clipboard_writes.h"
#include "store/clip_queries.h"
#include "store/clip_records.h"

namespace tavrinel::capture {

Result<std::string> run_ocr_job(platform::TextRecognizer& recognizer,
                                const std::filesystem::path& db_path, std::int64_t id) {
    // The lock check inside load_unlocked_clip comes first, so the type test below only ever sees
    // unlocked clips.
    TAVRINEL_TRY(const store::StoredClip clip, load_unlocked_clip(db_path, id));
    if (clip.content_type != store::kContentTypeImage)
        return fail(kNotAnImageMessage);
    Result<std::string> text = recognizer.recognize(clip.raw_data);
    // Only the engine's error text is kept; the result is rebuilt as a failure with the prefix in
    // front.
    if (!text.ok())
        return fail(kRecognitionFailedPrefix + text.error());
    return text;
}

Result<std::optional<std::string>> load_clip_image_data_url(const std::filesystem::path& db_path,
                                                            std::int64_t id) {
    TAVRINEL_TRY(const store::StoredClip clip, store::load_clip_by_id(db_path, id));
    // The lock is tested here on the loaded clip; a locked or non-image clip gives an empty
    // optional rather than an error.
    if (clip.is_locked || clip.content_type != store::kContentTypeImage)
        return std::optional<std::string>();
    // The raw bytes are wrapped as they are, with no check that they really are PNG.
    return std::optional<std::string>(store::png_data_url(clip.raw_data));
}

}  // namespace tavrinel::capture
