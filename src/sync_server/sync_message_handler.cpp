// Message handling. Shared members are locked one at a time and never across a query, a
// decode or a clipboard write; the clipboard lock is held around the write alone.
#include "sync_server/sync_message_handler.h"

#include <sodium.h>

#include <type_traits>

#include "common/base64.h"
#include "common/image_codec.h"
#include "common/stderr_log.h"
#include "common/utf8.h"
#include "sync_server/sync_clip_queries.h"
#include "sync_server/sync_images.h"
#include "sync_server/sync_message_reader.h"
#include "sync_server/sync_message_writer.h"

namespace tavrinel::sync_server {
namespace {

using capture::ClipboardLock;

// Counted in decoded UTF-8 characters, not bytes.
constexpr std::size_t kMaxDeviceNameChars = 48;
// The answer for an unusable id, and for a pending slot that is taken or over the cap.
constexpr const char* kInvalidIdentity = "This phone did not provide a valid pairing identity.";

// Equal texts, compared in time that depends on their lengths only.
bool tokens_match(std::string_view expected, std::string_view given) {
    if (expected.empty() || expected.size() != given.size())
        return false;
    // Comparison time does not depend on the contents; only the lengths are compared first.
    return sodium_memcmp(expected.data(), given.data(), expected.size()) == 0;
}

// Steps by each decoded character's length. For example, "héllo" with count 2 gives "hé", which is
// 3 bytes.
std::string first_chars(std::string_view text, std::size_t count) {
    std::size_t offset = 0;
    for (std::size_t n = 0; n < count && offset < text.size(); ++n)
        offset += decode_utf8_char(text, offset).length;
    return std::string(text.substr(0, offset));
}

SyncMessage pairing(PairingState state, std::string message) {
    return PairingStatus{state, std::move(message)};
}

SyncMessage confirm(bool success, std::string message) {
    return Confirm{success, std::move(message)};
}

// Checks the id, then the token, then approved and rejected, and only then adds a pending entry.
SyncMessage handle_pair_request(const PairRequest& request, const SyncMessageContext& context,
                                SyncConnectionState& connection) {
    SyncServerState& state = context.state;
    std::string id(trim_unicode_whitespace(request.device_id));
    // Recorded even when the request is rejected.
    connection.paired_device_id = id;
    SyncMessage answer = [&]() -> SyncMessage {
        if (id.empty() || id.size() > kMaxDeviceIdBytes)
            return pairing(PairingState::rejected, kInvalidIdentity);
        // Copied under the lock, which is released before the comparison.
        std::string token = *state.token->lock_ignoring_poison();
        if (!tokens_match(token, trim_unicode_whitespace(request.token))) {
            return pairing(PairingState::rejected,
                           "This pairing code is invalid or has expired. Scan the latest QR code "
                           "from your desktop.");
        }
        // Set before the approval checks, so the connection's pairing deadline stops applying to a
        // phone that will be rejected or left pending.
        connection.token_accepted = true;
        // An already approved phone drops any pending entry of its own.
        if (state.approved->lock_ignoring_poison()->contains(id)) {
            state.pending->lock_ignoring_poison()->erase(id);
            return pairing(PairingState::approved,
                           "Desktop approval confirmed. Sync is now active.");
        }
        if (state.rejected->lock_ignoring_poison()->contains(id)) {
            return pairing(PairingState::rejected,
                           "This phone was rejected for the current pairing session. Restart "
                           "Mobile App Sync on the desktop to try again.");
        }
        std::string name =
            first_chars(trim_unicode_whitespace(request.device_name), kMaxDeviceNameChars);
        if (name.empty())
            name = "Phone";
        {
            // The lookup, the cap check and the insertion share one lock, so two connections
            // cannot both add the same id.
            auto pending = state.pending->lock_ignoring_poison();
            auto waiting = pending->find(id);
            // The phone of another connection waits under this id: its entry stays its own.
            if (waiting != pending->end() && waiting->second.added_by != connection.serial)
                return pairing(PairingState::rejected, kInvalidIdentity);
            // The cap counts only new ids. A repeat request from the same connection replaces its
            // own entry.
            if (waiting == pending->end() && pending->size() >= kMaxPendingApprovals)
                return pairing(PairingState::rejected, kInvalidIdentity);
            (*pending)[id] =
                PendingApproval{id, std::move(name), std::string(context.peer), connection.serial};
        }
        // Kept so remove_own_pending_approvals can erase this entry when the connection ends.
        connection.added_pending.insert(id);
        return pairing(PairingState::pending,
                       "Approve this phone on your desktop to finish pairing.");
    }();
    // The connected count rises once per connection, however many approved requests it sends.
    if (std::get<PairingStatus>(answer).status == PairingState::approved) {
        connection.approved_device_id = id;
        if (!connection.counted) {
            ++*state.connected->lock_ignoring_poison();
            connection.counted = true;
        }
    }
    return answer;
}

// The clipboard lock for a phone's write, within the writers' bound; a poisoned lock is named.
Result<ClipboardLock::Lock> lock_phone_write(ClipboardLock& lock) {
    // Only a poisoned lock gets a prefix; other failures pass through unchanged.
    Result<ClipboardLock::Lock> held = capture::lock_for_write(lock);
    if (!held && held.error() == kPoisonedLockMessage)
        return fail("clipboard lock poisoned: " + held.error());
    return held;
}

SyncMessage send_text(const SendToDesktop& request, const SyncMessageContext& context) {
    // The lock is held within this lambda alone and is released before the reply is built.
    Status written = [&]() -> Status {
        Result<ClipboardLock::Lock> held = lock_phone_write(*context.state.clipboard_lock);
        if (!held)
            return std::move(held).take_error();
        return context.clipboard.write_text(request.text);
    }();
    if (!written)
        return confirm(false, "Failed to copy: " + written.error());
    return confirm(true, "Copied to desktop clipboard.");
}

Status put_image(const SendImageToDesktop& request, const SyncMessageContext& context) {
    // Takes everything after the first comma; with no comma, the whole text.
    std::string_view url = request.image_data_url;
    std::size_t comma = url.find(',');
    std::string_view encoded = comma == std::string_view::npos ? url : url.substr(comma + 1);
    std::string compact;
    compact.reserve(encoded.size());
    // Drops only valid whitespace characters; invalid bytes are kept and left for base64_decode to
    // reject.
    for (std::size_t offset = 0; offset < encoded.size();) {
        Utf8Char c = decode_utf8_char(encoded, offset);
        if (!(c.valid && is_unicode_whitespace(c.value)))
            compact.append(encoded.substr(offset, c.length));
        offset += c.length;
    }
    Result<std::vector<std::uint8_t>> bytes = base64_decode(compact);
    // Freed before the image budget is taken.
    compact = std::string();
    if (!bytes)
        return fail("Invalid base64: " + bytes.error());
    Result<ImageHeader> header = read_image_header(*bytes);
    if (!header)
        return fail("Invalid image: " + header.error());
    // The decoded picture and its PNG, which may be as large as the bytes sent.
    PhoneWorkBudget::Grant room =
        context.state.phone_work->budget.acquire(decode_working_bytes(*header) + bytes->size());
    Result<platform::PngImage> offered = [&]() -> Result<platform::PngImage> {
        Result<DecodedImage> image = decode_image_rgba8(*bytes);
        if (!image)
            return fail("Invalid image: " + image.error());
        Result<std::vector<std::uint8_t>> png = encode_png(*image);
        if (!png)
            return fail("Invalid image: " + png.error());
        return platform::PngImage{image->width, image->height, std::move(*png)};
    }();
    // The decoded bytes are freed before the budget is returned.
    std::vector<std::uint8_t>().swap(*bytes);
    room.release();
    if (!offered)
        return std::move(offered).take_error();
    // The clipboard lock is taken only after the budget is released, so a slow clipboard holds no
    // budget.
    Result<ClipboardLock::Lock> held = lock_phone_write(*context.state.clipboard_lock);
    if (!held)
        return std::move(held).take_error();
    Status written = context.clipboard.write_image(*offered);
    if (!written)
        return fail("set_image failed: " + written.error());
    return ok_status();
}

SyncMessage send_image(const SendImageToDesktop& request, const SyncMessageContext& context) {
    Status written = put_image(request, context);
    if (!written)
        return confirm(false, "Failed to copy image: " + written.error());
    return confirm(true, "Image copied to desktop clipboard.");
}

SyncReply written(const SyncMessage& message) {
    return SyncReply{write_sync_message(message), {}};
}

// The page's reply, written within the budget.
SyncReply clips_reply(ClipsResponse page, PhoneWorkBudget& budget) {
    // Acquires the worst case, then shrinks to the written length.
    PhoneWorkBudget::Grant held = budget.acquire(clips_reply_bound(page));
    SyncReply reply{write_sync_message(SyncMessage(std::move(page))), std::move(held)};
    reply.held.shrink_to(reply.text.size());
    return reply;
}

// The detail's reply, written in one allocation; the detail's values go before it is sent.
SyncReply detail_reply(HeldDetail detail) {
    // reply_length sizes the text in a single allocation; the held budget goes with the reply.
    SyncReply reply{
        write_sync_message(SyncMessage(std::move(detail.response)), detail.reply_length),
        std::move(detail.held)};
    reply.held.shrink_to(reply.text.size());
    return reply;
}

std::optional<SyncReply> dispatch(const SyncMessage& message, const SyncMessageContext& context,
                                  SyncConnectionState& connection) {
    // Read once before dispatch, so a request that is approved while this message runs sees the
    // value from before.
    bool approved = connection.approved_device_id.has_value();
    PhoneWork& work = *context.state.phone_work;
    return std::visit(
        [&](const auto& m) -> std::optional<SyncReply> {
            using T = std::decay_t<decltype(m)>;
            // Answered whether or not the phone is approved.
            if constexpr (std::is_same_v<T, PairRequest>) {
                return written(handle_pair_request(m, context, connection));
            } else if constexpr (std::is_same_v<T, RequestClips>) {
                // An unapproved phone gets a pending status instead of data.
                if (!approved)
                    return written(pending_pairing_status(
                        "Approve this phone on your desktop before syncing clips."));
                Result<ClipsResponse> page = query_sync_clips(context.db_path, m, work);
                if (!page)
                    return written(confirm(false, page.error()));
                return clips_reply(std::move(*page), work.budget);
            } else if constexpr (std::is_same_v<T, RequestDetail>) {
                if (!approved)
                    return written(pending_pairing_status(
                        "Approve this phone on your desktop before opening clip details."));
                // The detail's memory stays held through detail_reply.
                Result<HeldDetail> detail = load_sync_clip_detail(context.db_path, m.id, work);
                if (!detail)
                    return written(confirm(false, detail.error()));
                return detail_reply(std::move(*detail));
            } else if constexpr (std::is_same_v<T, SendToDesktop> ||
                                 std::is_same_v<T, SendImageToDesktop>) {
                if (!approved)
                    return written(pending_pairing_status(
                        "Approve this phone on your desktop before sending clips back."));
                if constexpr (std::is_same_v<T, SendToDesktop>)
                    return written(send_text(m, context));
                else
                    return written(send_image(m, context));
            } else if constexpr (std::is_same_v<T, Ping>) {
                // Ping is answered whether or not the phone is approved.
                return written(SyncMessage(Pong{}));
            } else {
                // Server-to-phone types sent by the phone get no reply.
                return std::nullopt;
            }
        },
        message);
}

}  // namespace

SyncMessage pending_pairing_status(std::string message) {
    return pairing(PairingState::pending, std::move(message));
}

// An entry whose added_by is another serial is kept, because it belongs to another connection's
// phone.
void remove_own_pending_approvals(SyncServerState& state, const SyncConnectionState& connection) {
    if (connection.added_pending.empty())
        return;
    auto pending = state.pending->lock_ignoring_poison();
    for (const std::string& id : connection.added_pending) {
        auto found = pending->find(id);
        if (found != pending->end() && found->second.added_by == connection.serial)
            pending->erase(found);
    }
}

std::optional<SyncReply> handle_sync_message(std::string_view text,
                                             const SyncMessageContext& context,
                                             SyncConnectionState& connection) {
    // A parse failure is logged and answered with a failed Confirm, and the connection stays open.
    Result<SyncMessage> message = parse_sync_message(text);
    if (!message) {
        write_stderr_line(context.system_io, "[Tavrinel Sync] Invalid message: " + message.error());
        return written(confirm(false, "Invalid message format: " + message.error()));
    }
    return dispatch(*message, context, connection);
}

}  // namespace tavrinel::sync_server
