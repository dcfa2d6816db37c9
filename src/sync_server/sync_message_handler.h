// One phone message in, at most one reply out: pairing with the token test and the user's
// decision, the approval gates, clip queries, and text or images onto the desktop clipboard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/api/clipboard.h"
#include "platform/api/system_io.h"
#include "sync_server/sync_message.h"
#include "sync_server/sync_server_state.h"

namespace tavrinel::sync_server {

// Refusals that keep pairing bounded: a longer device id, or a new phone while this many
// wait, get the invalid-identity answer, as does an id under which the phone of another
// connection waits.
inline constexpr std::size_t kMaxDeviceIdBytes = 256;
inline constexpr std::size_t kMaxPendingApprovals = 64;

struct SyncConnectionState {
    std::optional<std::string> paired_device_id;
    std::optional<std::string> approved_device_id;
    bool counted = false;
    // Set once a pair_request on this connection carried the run's token.
    bool token_accepted = false;
    // Tells this connection's pending entries from those of others in the run.
    std::uint64_t serial = 0;
    // Ids this connection put into `pending`; those it still owns go when it ends
    // (remove_own_pending_approvals).
    std::set<std::string> added_pending;
};

struct SyncMessageContext {
    const std::filesystem::path& db_path;
    std::string_view peer;
    SyncServerState& state;
    platform::Clipboard& clipboard;
    platform::SystemIo& system_io;
};

// A reply text (write_sync_message) and the share of the phone work budget that holds it
// until it has been sent.
struct SyncReply {
    std::string text;
    PhoneWorkBudget::Grant held;
};

// The reply, or none for messages that get no reply.
std::optional<SyncReply> handle_sync_message(std::string_view text,
                                             const SyncMessageContext& context,
                                             SyncConnectionState& connection);

SyncMessage pending_pairing_status(std::string message);

// Removes the pending entries that `connection` put in and that no later request replaced.
void remove_own_pending_approvals(SyncServerState& state, const SyncConnectionState& connection);

}  // namespace tavrinel::sync_server
