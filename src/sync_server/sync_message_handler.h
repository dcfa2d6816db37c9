// One phone message in, at most one reply out: pairing with the token test and the user's
// decision, the approval gates, clip queries, and text or images onto the desktop clipboard.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/api/clipboard.h"
#include "sync_server/sync_message.h"
#include "sync_server/sync_server_state.h"

namespace tavrinel::sync_server {

// Refusals that keep pairing bounded: a longer device id, or a new phone while this many
// wait, get the invalid-identity answer.
inline constexpr std::size_t kMaxDeviceIdBytes = 256;
inline constexpr std::size_t kMaxPendingApprovals = 64;

struct SyncConnectionState {
    std::optional<std::string> paired_device_id;
    std::optional<std::string> approved_device_id;
    bool counted = false;
};

struct SyncMessageContext {
    const std::filesystem::path& db_path;
    std::string_view peer;
    SyncServerState& state;
    platform::Clipboard& clipboard;
};

// The reply text (write_sync_message), or none for messages that get no reply.
std::optional<std::string> handle_sync_message(std::string_view text,
                                               const SyncMessageContext& context,
                                               SyncConnectionState& connection);

SyncMessage pending_pairing_status(std::string message);

}  // namespace tavrinel::sync_server
