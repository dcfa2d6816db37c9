// EWMH window queries and requests over XCB. With a window manager, activation goes through
// _NET_ACTIVE_WINDOW (as a pager would ask, which managers honour); without one the input
// focus is set directly.
#include "platform/linux/x11_desktop.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/linux/atspi_focused_element.h"
#include "platform/linux/x11_desktop_monitors.h"
#include "platform/linux/xcb_requests.h"

namespace tavrinel::platform::x11 {
namespace {

// The first value of the ICCCM WM_STATE property is 3 when the window is iconic; is_minimized
// compares against it.
constexpr std::uint32_t kIconicState = 3;  // ICCCM WM_STATE
// EWMH source indication 2 (pager) goes into data32[0] of every _NET_ACTIVE_WINDOW request that
// send_active_window_request builds.
constexpr std::uint32_t kSourcePager = 2;  // EWMH source indication

}  // namespace

// Shared by every X11Desktop method: the XCB connection and root from create, the screen size
// taken once at creation, and atoms interned once so that each query needs no extra round trip for
// names.
struct X11Desktop::State {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::string display_name;
    xcb_atom_t net_active_window = XCB_ATOM_NONE;
    xcb_atom_t net_wm_state = XCB_ATOM_NONE;
    xcb_atom_t net_wm_state_hidden = XCB_ATOM_NONE;
    xcb_atom_t net_supporting_wm_check = XCB_ATOM_NONE;
    xcb_atom_t wm_state = XCB_ATOM_NONE;
    xcb_atom_t net_wm_pid = XCB_ATOM_NONE;
    AtspiFocusedElement accessibility;

    // 32-bit values of a property; empty when absent or on error.
    std::vector<std::uint32_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        return property_values(connection, window, name, type);
    }

    // Any value of _NET_SUPPORTING_WM_CHECK on the root counts as a running manager; the window it
    // names is not checked further.
    bool has_window_manager() {
        return !property(root, net_supporting_wm_check, XCB_ATOM_WINDOW).empty();
    }

    // Window 0 is rejected without a round trip; otherwise a get_window_attributes reply comes
    // back only when the server knows the window.
    bool exists(xcb_window_t window) {
        if (window == 0)
            return false;
        XcbReply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr));
        return static_cast<bool>(reply);
    }

    // EWMH activation: a client message about `window`, sent to the root with the substructure
    // masks so that the manager receives it. data32[1] is the current time and data32[2] is 0 for
    // "no currently active window of ours".
    void send_active_window_request(xcb_window_t window) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = net_active_window;
        message.data.data32[0] = kSourcePager;
        message.data.data32[1] = XCB_CURRENT_TIME;
        message.data.data32[2] = 0;
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }

    // Sends the queued requests and checks that the connection still works.
    bool flush() { return xcb_flush(connection) > 0 && xcb_connection_has_error(connection) == 0; }
};

// Only a whole positive decimal counts: "2" gives 2.0, while "1.5" stops strtol at '.', and "0",
// "" or an unset variable all give 1.0.
double x11_scale_factor() {
    const char* text = std::getenv("GDK_SCALE");
    if (text == nullptr)
        return 1.0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1)
        return 1.0;
    return static_cast<double>(value);
}

// State owns the connection from here on and the destructor disconnects it; the screen size is
// read now and not refreshed later.
Result<std::unique_ptr<X11Desktop>> X11Desktop::create(const std::string& display_name) {
    const XcbDisplay display = connect_xcb_display(display_name);
    if (display.connection == nullptr)
        return fail("Cannot open the X display '" + display_name + "' for window queries.");
    xcb_connection_t* connection = display.connection;
    auto state = std::make_unique<State>();
    state->connection = connection;
    state->root = display.screen->root;
    state->width = display.screen->width_in_pixels;
    state->height = display.screen->height_in_pixels;
    state->display_name = display_name;
    state->net_active_window = intern_atom(connection, "_NET_ACTIVE_WINDOW");
    state->net_wm_state = intern_atom(connection, "_NET_WM_STATE");
    state->net_wm_state_hidden = intern_atom(connection, "_NET_WM_STATE_HIDDEN");
    state->net_supporting_wm_check = intern_atom(connection, "_NET_SUPPORTING_WM_CHECK");
    state->wm_state = intern_atom(connection, "WM_STATE");
    state->net_wm_pid = intern_atom(connection, "_NET_WM_PID");
    return std::unique_ptr<X11Desktop>(new X11Desktop(std::move(state)));
}

X11Desktop::X11Desktop(std::unique_ptr<State> state) : state_(std::move(state)) {}

X11Desktop::~X11Desktop() {
    xcb_disconnect(state_->connection);
}

// A manager's _NET_ACTIVE_WINDOW wins. When a manager runs but reports no active window, 0 is
// returned rather than guessing from the input focus.
WindowHandle X11Desktop::foreground_window() {
    const auto active = state_->property(state_->root, state_->net_active_window, XCB_ATOM_WINDOW);
    if (!active.empty())
        return active[0];
    if (state_->has_window_manager())
        return 0;
    // No window manager: the window holding the input focus.
    XcbReply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(
        state_->connection, xcb_get_input_focus(state_->connection), nullptr));
    // None, PointerRoot and the root itself mean no application window has the focus, so 0 is
    // returned.
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT ||
        focus->focus == state_->root) {
        return 0;
    }
    return focus->focus;
}

bool X11Desktop::is_window(WindowHandle window) {
    // XCB window ids are 32 bits; larger handles are rejected before the cast, since 0x100000001
    // would otherwise truncate to window 1.
    return window <= 0xffffffffu && state_->exists(static_cast<xcb_window_t>(window));
}

// EWMH _NET_WM_STATE_HIDDEN is checked first, then ICCCM WM_STATE for clients or managers that
// only set the older property.
bool X11Desktop::is_minimized(WindowHandle window) {
    if (!is_window(window))
        return false;
    const auto id = static_cast<xcb_window_t>(window);
    for (std::uint32_t atom : state_->property(id, state_->net_wm_state, XCB_ATOM_ATOM)) {
        if (atom == state_->net_wm_state_hidden)
            return true;
    }
    // The WM_STATE property has type WM_STATE itself, so the same atom serves as name and type.
    const auto wm_state = state_->property(id, state_->wm_state, state_->wm_state);
    return !wm_state.empty() && wm_state[0] == kIconicState;
}

bool X11Desktop::restore(WindowHandle window) {
    if (!is_window(window))
        return false;
    const auto id = static_cast<xcb_window_t>(window);
    // ICCCM: mapping an iconic window asks for its normal state; EWMH managers also restore
    // a window they are asked to activate.
    xcb_map_window(state_->connection, id);
    if (state_->has_window_manager())
        state_->send_active_window_request(id);
    // True means the requests were sent and the connection is healthy, not that the window is
    // restored.
    return state_->flush();
}

bool X11Desktop::bring_to_top(WindowHandle window) {
    if (!is_window(window))
        return false;
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    // A running manager may intercept this configure request, so the result only reports that it
    // was sent.
    xcb_configure_window(state_->connection, static_cast<xcb_window_t>(window),
                         XCB_CONFIG_WINDOW_STACK_MODE, &above);
    return state_->flush();
}

bool X11Desktop::set_foreground(WindowHandle window) {
    if (!is_window(window))
        return false;
    const auto id = static_cast<xcb_window_t>(window);
    if (state_->has_window_manager()) {
        state_->send_active_window_request(id);
        return state_->flush();
    }
    // Without a manager, a checked request lets a refused focus change, such as on an unmapped
    // window, come back as false. The focus reverts to the parent if the window later goes away.
    xcb_generic_error_t* error = xcb_request_check(
        state_->connection, xcb_set_input_focus_checked(state_->connection, XCB_INPUT_FOCUS_PARENT,
                                                        id, XCB_CURRENT_TIME));
    if (error != nullptr) {
        // XCB allocates error replies with malloc, so they are released with free.
        std::free(error);
        return false;
    }
    return true;
}

std::optional<Rect> X11Desktop::caret_rect(WindowHandle /*window*/) {
    return std::nullopt;
}

// The PID comes from _NET_WM_PID of the foreground window and stays 0 when there is none or the
// property is absent. The accessibility lookup then receives that value.
FocusedElementGeometry X11Desktop::focused_element_geometry() {
    // The process of the window the user was typing in (0 when unknown).
    const WindowHandle foreground = foreground_window();
    std::uint32_t pid = 0;
    if (foreground != 0 && foreground <= 0xffffffffu) {
        const auto values = state_->property(static_cast<xcb_window_t>(foreground),
                                             state_->net_wm_pid, XCB_ATOM_CARDINAL);
        if (!values.empty())
            pid = values[0];
    }
    return state_->accessibility.read(pid);
}

std::optional<Point> X11Desktop::cursor_position() {
    XcbReply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(
        state_->connection, xcb_query_pointer(state_->connection, state_->root), nullptr));
    // Coordinates are root-relative, so a failed query or a pointer on another screen yields no
    // position.
    if (!pointer || !pointer->same_screen)
        return std::nullopt;
    return Point{pointer->root_x, pointer->root_y};
}

Result<std::vector<Monitor>> X11Desktop::monitors() {
    // Each call opens a fresh connection inside read_x11_monitors and applies the GDK_SCALE factor
    // to every monitor.
    return read_x11_monitors(state_->display_name, x11_scale_factor());
}

Rect X11Desktop::virtual_screen() {
    // The screen size recorded in create, with origin 0,0.
    return Rect{0, 0, state_->width, state_->height};
}

}  // namespace tavrinel::platform::x11
