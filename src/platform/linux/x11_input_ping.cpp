// The ping goes to the client window named by _NET_ACTIVE_WINDOW; its answer comes back to the
// root window, where the root's substructure events are selected only while it is awaited.
#include "platform/linux/x11_input_ping.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

#include "platform/linux/xcb_requests.h"

namespace tavrinel::platform::x11 {

// Holds the connection, the root window and the atoms interned once in create; `serial` is bumped
// by each answered() call and is the only state that carries over between calls.
struct ActiveClientPing::State {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t net_active_window = XCB_ATOM_NONE;
    xcb_atom_t wm_protocols = XCB_ATOM_NONE;
    xcb_atom_t net_wm_ping = XCB_ATOM_NONE;
    std::uint32_t serial = 0;

    std::vector<std::uint32_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        return property_values(connection, window, name, type);
    }

    // Replaces this connection's whole event mask on the root, so passing XCB_EVENT_MASK_NO_EVENT
    // removes the substructure selection again.
    void select_root(std::uint32_t mask) {
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    }

    // The high bit of response_type marks events that came through SendEvent, as the client's
    // answer does, so it is masked off before comparing the type. A match needs WM_PROTOCOLS,
    // format 32, _NET_WM_PING in the first word and this call's serial in the second, so a late
    // reply to an earlier ping that timed out is skipped.
    bool is_answer(const xcb_generic_event_t* event) const {
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        return message->type == wm_protocols && message->format == 32 &&
               message->data.data32[0] == net_wm_ping && message->data.data32[1] == serial;
    }
};

// Returns null when no connection can be made; otherwise the object owns the connection, and the
// destructor closes it.
std::unique_ptr<ActiveClientPing> ActiveClientPing::create(const std::string& display_name) {
    const XcbDisplay display = connect_xcb_display(display_name);
    if (display.connection == nullptr)
        return nullptr;
    xcb_connection_t* connection = display.connection;
    auto state = std::make_unique<State>();
    state->connection = connection;
    state->root = display.screen->root;
    state->net_active_window = intern_atom(connection, "_NET_ACTIVE_WINDOW");
    state->wm_protocols = intern_atom(connection, "WM_PROTOCOLS");
    state->net_wm_ping = intern_atom(connection, "_NET_WM_PING");
    return std::unique_ptr<ActiveClientPing>(new ActiveClientPing(std::move(state)));
}

ActiveClientPing::ActiveClientPing(std::unique_ptr<State> state) : state_(std::move(state)) {}

ActiveClientPing::~ActiveClientPing() {
    xcb_disconnect(state_->connection);
}

bool ActiveClientPing::answered(std::chrono::milliseconds limit) {
    State& s = *state_;
    // The active window is the first value of _NET_ACTIVE_WINDOW on the root; a missing property
    // or window 0 returns false without sending anything.
    const auto active = s.property(s.root, s.net_active_window, XCB_ATOM_WINDOW);
    if (active.empty() || active[0] == 0)
        return false;
    const xcb_window_t window = active[0];
    bool takes_pings = false;
    // A client that does not list _NET_WM_PING in WM_PROTOCOLS would never answer, so this returns
    // false at once instead of waiting out `limit`.
    for (std::uint32_t protocol : s.property(window, s.wm_protocols, XCB_ATOM_ATOM))
        takes_pings = takes_pings || protocol == s.net_wm_ping;
    if (!takes_pings)
        return false;

    // Selected before the ping is sent, so the answer cannot reach the root before it is listened
    // for.
    s.select_root(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    xcb_client_message_event_t ping{};
    ping.response_type = XCB_CLIENT_MESSAGE;
    ping.format = 32;
    ping.window = window;
    ping.type = s.wm_protocols;
    ping.data.data32[0] = s.net_wm_ping;
    ping.data.data32[1] = ++s.serial;  // echoed back: tells this answer from earlier ones
    ping.data.data32[2] = window;
    // An empty event mask makes the server deliver the message to the client that created
    // `window`.
    xcb_send_event(s.connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&ping));
    xcb_flush(s.connection);

    bool answer = false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Each pass drains the queue, then polls the socket for the time left. Example: with limit 200
    // ms and 150 ms gone, poll waits at most 50 ms; once `left` reaches 0 the loop ends with
    // false. A connection error also ends it.
    while (!answer && xcb_connection_has_error(s.connection) == 0) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(s.connection)) {
            // Every event is freed, and events other than the answer are dropped here.
            answer = answer || s.is_answer(event);
            std::free(event);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (answer || left.count() <= 0)
            break;
        pollfd readable{xcb_get_file_descriptor(s.connection), POLLIN, 0};
        poll(&readable, 1, static_cast<int>(left.count()));
    }
    // Deselected on timeout too, so root notifications stop queuing between calls; the flush sends
    // the change at once.
    s.select_root(XCB_EVENT_MASK_NO_EVENT);
    xcb_flush(s.connection);
    return answer;
}

}  // namespace tavrinel::platform::x11
