// The five sync commands' effects. Start holds `running` while it resets the other members;
// every other path locks one member at a time.
#include "sync_server/sync_server_control.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

#include "common/base64.h"
#include "common/json/writer.h"
#include "common/utf8.h"
#include "sync_server/tcp_socket.h"

namespace tavrinel::sync_server {

// The 18 random bytes encode to exactly 24 URL-safe characters (18 × 4 / 3) with no padding. If
// fill fails, the error propagates and no token is made.
Result<std::string> make_pairing_token(platform::Random& random) {
    std::array<std::uint8_t, 18> bytes{};
    TAVRINEL_CHECK(random.fill(bytes));
    return base64_encode(bytes, Base64Variant::kUrlSafeNoPadding);
}

// Each member is locked separately, so the snapshot can mix values from slightly different
// moments.
SyncServerInfo build_sync_server_info(SyncServerState& state) {
    SyncServerInfo info;
    info.running = *state.running->lock_ignoring_poison();
    // The address is looked up again on every call and written back into state.address.
    info.address = local_ipv4_address(state.sockets);
    *state.address->lock_ignoring_poison() = info.address;
    info.connected_clients = *state.connected->lock_ignoring_poison();
    // The token is copied out so its lock is released before the sort.
    std::string token = *state.token->lock_ignoring_poison();
    {
        auto pending = state.pending->lock_ignoring_poison();
        for (const auto& [id, approval] : *pending)
            info.pending_approvals.push_back(approval);
    }
    // Orders approvals by device name, then by peer address. The stable sort keeps the map's order
    // for exact ties.
    std::stable_sort(info.pending_approvals.begin(), info.pending_approvals.end(),
                     [](const PendingApproval& a, const PendingApproval& b) {
                         if (a.device_name != b.device_name)
                             return a.device_name < b.device_name;
                         return a.peer_address < b.peer_address;
                     });
    std::string_view address = trim_unicode_whitespace(info.address);
    // A pairing URI is produced only while running, and only when both the trimmed address and the
    // trimmed token are non-empty.
    if (info.running && !address.empty() && !trim_unicode_whitespace(token).empty()) {
        info.pairing_uri = "tavrinel://" + std::string(address) + ":" +
                           std::to_string(kSyncServerPort) + "?token=" + token;
    }
    return info;
}

std::string write_sync_server_info(const SyncServerInfo& info) {
    json::JsonWriter out;
    out.begin_object();
    out.key("running").boolean(info.running);
    out.key("address").string(info.address);
    out.key("port").unsigned_integer(info.port);
    out.key("qrSvg").string(info.qr_svg);
    out.key("connectedClients").unsigned_integer(info.connected_clients);
    out.key("pairingUri").string(info.pairing_uri);
    out.key("pendingApprovals").begin_array();
    for (const PendingApproval& approval : info.pending_approvals) {
        out.begin_object();
        out.key("deviceId").string(approval.device_id);
        out.key("deviceName").string(approval.device_name);
        out.key("peerAddress").string(approval.peer_address);
        out.end_object();
    }
    out.end_array();
    out.end_object();
    return out.take();
}

Result<SyncServerInfo> start_sync_server(const SyncStartRequest& request) {
    SyncServerState& state = *request.state;
    {
        auto running = state.running->lock_ignoring_poison();
        // If the server is already running, the whole reset is skipped and only a fresh snapshot
        // is returned.
        if (!*running) {
            // Database path, token and listener are all obtained before any state changes. If any
            // fails, the function returns with running still false and nothing reset.
            TAVRINEL_TRY(std::filesystem::path db_path, request.database_path());
            TAVRINEL_TRY(std::string token, make_pairing_token(*request.random));
            TAVRINEL_TRY(TcpListener listener,
                         open_sync_listener(*request.system_io, state.sockets, request.port));
            state.stop->store(false);
            // fetch_add returns the old count, so a previous run number of 3 makes this run 4. The
            // listener thread is tagged with that number.
            std::uint64_t run = state.run->fetch_add(1) + 1;
            *state.token->lock_ignoring_poison() = std::move(token);
            state.pending->lock_ignoring_poison()->clear();
            state.approved->lock_ignoring_poison()->clear();
            state.rejected->lock_ignoring_poison()->clear();
            *state.connected->lock_ignoring_poison() = 0;
            SyncListenerContext context;
            context.listener = std::move(listener);
            context.db_path = std::move(db_path);
            context.state = request.state;
            context.clipboard = request.clipboard;
            context.system_io = request.system_io;
            context.run = run;
            context.listening_port = request.listening_port;
            context.pairing_timeout = request.pairing_timeout;
            context.unfinished_message_bytes = request.unfinished_message_bytes;
            // The thread starts before running is set to true, but the running lock is still held,
            // so other readers of running wait until it is true.
            start_sync_listener_thread(std::move(context));
            *running = true;
        }
    }
    // The sleep comes after the running lock is released, so other commands are not blocked during
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return build_sync_server_info(state);
}

SyncServerInfo stop_sync_server(SyncServerState& state) {
    // The stop flag is raised before anything is cleared. The state is then reset member by
    // member, each under its own lock.
    state.stop->store(true);
    *state.running->lock_ignoring_poison() = false;
    *state.connected->lock_ignoring_poison() = 0;
    state.token->lock_ignoring_poison()->clear();
    state.pending->lock_ignoring_poison()->clear();
    state.approved->lock_ignoring_poison()->clear();
    state.rejected->lock_ignoring_poison()->clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(180));
    return build_sync_server_info(state);
}

Result<SyncServerInfo> decide_sync_request(SyncServerState& state, std::string_view device_id,
                                           bool approve) {
    // The id is trimmed before lookup, so a whitespace-only id counts as missing.
    std::string id(trim_unicode_whitespace(device_id));
    if (id.empty())
        return fail("The pairing request is missing a device id.");
    // Only an id currently pending can be decided. Otherwise the approved and rejected sets are
    // left unchanged.
    if (state.pending->lock_ignoring_poison()->erase(id) == 0)
        return fail("That phone is no longer waiting for approval.");
    // Approving removes the id from rejected, and rejecting removes it from approved, so an id
    // ends up in at most one of the two sets.
    if (approve) {
        state.rejected->lock_ignoring_poison()->erase(id);
        state.approved->lock_ignoring_poison()->insert(id);
    } else {
        state.approved->lock_ignoring_poison()->erase(id);
        state.rejected->lock_ignoring_poison()->insert(id);
    }
    return build_sync_server_info(state);
}

}  // namespace tavrinel::sync_server
