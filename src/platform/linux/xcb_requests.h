// Small XCB helpers shared by the X11 backend files that talk XCB: a reply freed when it goes
// out of scope, atoms by name, and the 32-bit values of a window property.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace tavrinel::platform::x11 {

template <class T>
struct XcbReply {
    T* value = nullptr;
    explicit XcbReply(T* v) : value(v) {}
    XcbReply(const XcbReply&) = delete;
    XcbReply& operator=(const XcbReply&) = delete;
    ~XcbReply() { std::free(value); }
    T* operator->() const { return value; }
    explicit operator bool() const { return value != nullptr; }
};

// A connection to `display_name` ("" means $DISPLAY) and its default screen; a null connection
// when the display cannot be opened.
struct XcbDisplay {
    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
};
XcbDisplay connect_xcb_display(const std::string& display_name);

// XCB_ATOM_NONE when the server does not answer.
xcb_atom_t intern_atom(xcb_connection_t* connection, const char* name);

// Empty when the property is absent, not of 32-bit values, or the window is gone.
std::vector<std::uint32_t> property_values(xcb_connection_t* connection, xcb_window_t window,
                                           xcb_atom_t name, xcb_atom_t type);

}  // namespace tavrinel::platform::x11
