// The phone protocol's messages: twelve types in a fixed order, their payloads and the two clip
// records inside them. Reading is sync_message_reader.h, writing sync_message_writer.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "store/clip_summary.h"

namespace tavrinel::sync_server {

// Sent in PairingStatus; it is written on the wire by pairing_state_name.
enum class PairingState { pending, approved, rejected };

// Adds the two fields only the phone gets; either may be absent.
struct SyncClipSummary : store::ClipSummary {
    std::optional<std::string> thumbnail_data_url;
    std::optional<std::string> full_text;
    bool operator==(const SyncClipSummary&) const = default;
};

// The image fields are set only for image clips, as optionals, and full_text only when present.
struct SyncClipDetail {
    std::int64_t id = 0;
    std::string content_type;
    std::string text_preview;
    std::optional<std::string> full_text;
    std::optional<std::string> image_data_url;
    std::optional<std::int64_t> image_width;
    std::optional<std::int64_t> image_height;
    bool is_favorite = false;
    bool is_locked = false;
    std::string created_at;
    std::int64_t byte_size = 0;
    bool operator==(const SyncClipDetail&) const = default;
};

// The handler trims Unicode whitespace from the token and device id before checking them.
struct PairRequest {
    std::string token;
    std::string device_id;
    std::string device_name;
    bool operator==(const PairRequest&) const = default;
};
// Paging by limit and offset, with an optional search.
struct RequestClips {
    std::uint64_t limit = 0;
    std::uint64_t offset = 0;
    std::optional<std::string> search;
    bool operator==(const RequestClips&) const = default;
};
// An id that matches no clip gets a failed Confirm rather than a DetailResponse.
struct RequestDetail {
    std::int64_t id = 0;
    bool operator==(const RequestDetail&) const = default;
};
// Written to the desktop clipboard as given, once the phone is approved.
struct SendToDesktop {
    std::string text;
    bool operator==(const SendToDesktop&) const = default;
};
// The handler decodes what follows the first comma as base64, ignoring Unicode whitespace.
struct SendImageToDesktop {
    std::string image_data_url;
    bool operator==(const SendImageToDesktop&) const = default;
};
struct Ping {
    bool operator==(const Ping&) const = default;
};
// `total` counts every matching clip, not only the page.
struct ClipsResponse {
    std::vector<SyncClipSummary> clips;
    std::uint64_t total = 0;
    bool operator==(const ClipsResponse&) const = default;
};
struct DetailResponse {
    SyncClipDetail clip;
    bool operator==(const DetailResponse&) const = default;
};
struct NewClip {
    SyncClipSummary clip;
    bool operator==(const NewClip&) const = default;
};
// The default is pending.
struct PairingStatus {
    PairingState status = PairingState::pending;
    std::string message;
    bool operator==(const PairingStatus&) const = default;
};
// The answer to sends and to failed requests.
struct Confirm {
    bool success = false;
    std::string message;
    bool operator==(const Confirm&) const = default;
};
struct Pong {
    bool operator==(const Pong&) const = default;
};

// The alternative's index is the type's place in the protocol's order.
using SyncMessage =
    std::variant<PairRequest, RequestClips, RequestDetail, SendToDesktop, SendImageToDesktop, Ping,
                 ClipsResponse, DetailResponse, NewClip, PairingStatus, Confirm, Pong>;

// Sets the size of both name arrays, so a type added to the variant must be added to both.
inline constexpr std::size_t kSyncMessageTypeCount = std::variant_size_v<SyncMessage>;

// "pair_request", ..., "pong", by index.
std::string_view sync_message_wire_name(std::size_t index);
// "PairRequest", ..., "Pong", by index (the names error texts use).
std::string_view sync_message_type_name(std::size_t index);
// "pending", "approved", "rejected".
std::string_view pairing_state_name(PairingState state);

}  // namespace tavrinel::sync_server
