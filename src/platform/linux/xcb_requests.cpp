// Round trips whose errors come back as empty answers.
#include "platform/linux/xcb_requests.h"

#include <cstring>

namespace tavrinel::platform::x11 {

XcbDisplay connect_xcb_display(const std::string& display_name) {
    int screen_number = 0;
    xcb_connection_t* connection =
        xcb_connect(display_name.empty() ? nullptr : display_name.c_str(), &screen_number);
    // xcb_connect returns a connection object even on failure, so it is disconnected before an
    // empty XcbDisplay is returned.
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return {};
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The loop walks to the screen number parsed from the display name, for example 1 for ":0.1".
    for (int i = 0; i < screen_number && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    return {connection, screens.data};
}

xcb_atom_t intern_atom(xcb_connection_t* connection, const char* name) {
    // With only_if_exists at 0, the server creates the atom if it is absent. Any error gives a
    // null reply and so XCB_ATOM_NONE.
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::vector<std::uint32_t> property_values(xcb_connection_t* connection, xcb_window_t window,
                                           xcb_atom_t name, xcb_atom_t type) {
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.value));
    // The value length is given in bytes, so dividing by 4 gives the count of 32-bit values.
    const int count = xcb_get_property_value_length(reply.value) / 4;
    return std::vector<std::uint32_t>(data, data + count);
}

}  // namespace tavrinel::platform::x11
