// Writing phone messages with the compact JSON writer; ping and pong carry no payload member.
#include "sync_server/sync_message_writer.h"

#include <type_traits>

#include "common/json/writer.h"

namespace tavrinel::sync_server {
namespace {

using json::JsonWriter;

// An absent value is written as null, never omitted, so each key is always present.
void optional_string(JsonWriter& out, const std::optional<std::string>& value) {
    if (value)
        out.string(*value);
    else
        out.null();
}

void optional_integer(JsonWriter& out, const std::optional<std::int64_t>& value) {
    if (value)
        out.integer(*value);
    else
        out.null();
}

// All eight members are written unconditionally. The two optional ones appear as null when empty,
// in the same order summary_decoder lists them.
void write_summary(JsonWriter& out, const SyncClipSummary& clip) {
    out.begin_object();
    out.key("id").integer(clip.id);
    out.key("contentType").string(clip.content_type);
    out.key("textPreview").string(clip.text_preview);
    out.key("isFavorite").boolean(clip.is_favorite);
    out.key("isLocked").boolean(clip.is_locked);
    out.key("createdAt").string(clip.created_at);
    optional_string(out.key("thumbnailDataUrl"), clip.thumbnail_data_url);
    optional_string(out.key("fullText"), clip.full_text);
    out.end_object();
}

// The image and full-text members are written as null when absent, and byteSize always follows
// createdAt.
void write_detail(JsonWriter& out, const SyncClipDetail& clip) {
    out.begin_object();
    out.key("id").integer(clip.id);
    out.key("contentType").string(clip.content_type);
    out.key("textPreview").string(clip.text_preview);
    optional_string(out.key("fullText"), clip.full_text);
    optional_string(out.key("imageDataUrl"), clip.image_data_url);
    optional_integer(out.key("imageWidth"), clip.image_width);
    optional_integer(out.key("imageHeight"), clip.image_height);
    out.key("isFavorite").boolean(clip.is_favorite);
    out.key("isLocked").boolean(clip.is_locked);
    out.key("createdAt").string(clip.created_at);
    out.key("byteSize").integer(clip.byte_size);
    out.end_object();
}

void write_payload(JsonWriter& out, const PairRequest& m) {
    out.key("token").string(m.token);
    out.key("device_id").string(m.device_id);
    out.key("device_name").string(m.device_name);
}
// search is written as null when absent, never left out.
void write_payload(JsonWriter& out, const RequestClips& m) {
    out.key("limit").unsigned_integer(m.limit);
    out.key("offset").unsigned_integer(m.offset);
    optional_string(out.key("search"), m.search);
}
void write_payload(JsonWriter& out, const RequestDetail& m) {
    out.key("id").integer(m.id);
}
void write_payload(JsonWriter& out, const SendToDesktop& m) {
    out.key("text").string(m.text);
}
void write_payload(JsonWriter& out, const SendImageToDesktop& m) {
    out.key("image_data_url").string(m.image_data_url);
}
// Writes every clip through write_summary, then total as given, with no check against the clip
// count.
void write_payload(JsonWriter& out, const ClipsResponse& m) {
    out.key("clips").begin_array();
    for (const SyncClipSummary& clip : m.clips)
        write_summary(out, clip);
    out.end_array();
    out.key("total").unsigned_integer(m.total);
}
void write_payload(JsonWriter& out, const DetailResponse& m) {
    // key leaves the writer positioned for a value, which write_detail supplies as a nested
    // object.
    out.key("clip");
    write_detail(out, m.clip);
}
void write_payload(JsonWriter& out, const NewClip& m) {
    out.key("clip");
    write_summary(out, m.clip);
}
void write_payload(JsonWriter& out, const PairingStatus& m) {
    out.key("status").string(pairing_state_name(m.status));
    out.key("message").string(m.message);
}
void write_payload(JsonWriter& out, const Confirm& m) {
    out.key("success").boolean(m.success);
    out.key("message").string(m.message);
}

}  // namespace

// expected_length is passed to reserve. Zero, the default, reserves nothing extra.
std::string write_sync_message(const SyncMessage& message, std::size_t expected_length) {
    JsonWriter out;
    out.reserve(expected_length);
    out.begin_object();
    // The wire name is looked up by variant index, the same table the reader's type_decoder is
    // built from.
    out.key("type").string(sync_message_wire_name(message.index()));
    std::visit(
        [&out](const auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            // Ping and Pong produce {"type":…} alone. The reader accepts this because is_unit_type
            // lets those indices omit the payload.
            if constexpr (!std::is_same_v<T, Ping> && !std::is_same_v<T, Pong>) {
                out.key("payload").begin_object();
                write_payload(out, payload);
                out.end_object();
            }
        },
        message);
    out.end_object();
    return out.take();
}

}  // namespace tavrinel::sync_server
