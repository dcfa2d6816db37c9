// Test peer: a plain Xlib window that prints every key press it receives, one line each,
// as "press <keysym hex> <state hex> <code point hex or ->", after "ready <window id>".
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstring>

namespace {

// The character a keysym types, or -1 for keys that type none.
long code_point_of(KeySym keysym) {
    if (keysym == XK_Return)
        return '\r';
    if (keysym == XK_Tab)
        return '\t';
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        return static_cast<long>(keysym);
    if ((keysym & 0xff000000) == 0x01000000)
        return static_cast<long>(keysym & 0x00ffffff);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    // Core keyboard semantics: a MappingNotify is followed at once by a fresh mapping read.
    XkbIgnoreExtension(True);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 2;
    const char* title = argc > 1 ? argv[1] : "key-recorder";
    Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 40, 40, 320, 200, 0, 0, 0xffffff);
    XStoreName(display, window, title);
    XSelectInput(display, window, KeyPressMask | FocusChangeMask | StructureNotifyMask);
    Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &delete_window, 1);
    XMapWindow(display, window);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
            case MapNotify:
                std::printf("ready %lu\n", window);
                break;
            case FocusIn:
                std::printf("focus-in\n");
                break;
            case MappingNotify:
                XRefreshKeyboardMapping(&event.xmapping);
                // Read the new mapping now, before later remaps can replace it.
                XKeysymToKeycode(display, XK_a);
                break;
            case KeyPress: {
                char buffer[32];
                KeySym keysym = NoSymbol;
                XLookupString(&event.xkey, buffer, sizeof buffer, &keysym, nullptr);
                const long cp = code_point_of(keysym);
                if (cp >= 0) {
                    std::printf("press %lx %x %lx\n", keysym, event.xkey.state, cp);
                } else {
                    std::printf("press %lx %x -\n", keysym, event.xkey.state);
                }
                break;
            }
            case ClientMessage:
                if (static_cast<Atom>(event.xclient.data.l[0]) == delete_window) {
                    XCloseDisplay(display);
                    return 0;
                }
                break;
            default:
                break;
        }
    }
}
