// XGrabKey for every combination of the hot key's modifiers with Caps Lock and Num Lock, so the
// lock keys never hide a press. Detectable auto-repeat turns a held key into one press; later
// repeats are dropped until the release. Every Xlib call runs on the shortcut thread.
//
// Keys typed right after a press must reach the window that the press shows, not the window
// that had the focus while ours is still being mapped. So:
// 1. The passive grabs freeze the keyboard (GrabModeSync): from the press on, the server queues
//    every key event instead of delivering it.
// 2. A press that acts becomes a hold: an active grab that stays frozen after the hot key is
//    released. Any other press thaws the keyboard at once.
// 3. After the handler ran on the main thread, the focus target tells which window the keys
//    belong to. None: the hold ends. A window: the hold ends once it has the input focus.
// 4. Ending the hold ungrabs the keyboard; the server then delivers the queued keys, in order,
//    to the window that has the focus. A hold never outlasts kKeyboardHoldLimit.
#include "platform/linux/x11_global_shortcuts.h"

// result.h comes before Xlib.h, which defines Status as a macro.
#include "common/result.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <future>
#include <map>
#include <utility>

#include "platform/linux/x11_connection.h"

// Xlib defines Status as a macro; below, Status is the project's type again.
#undef Status

namespace tavrinel::platform::linux_host {

std::optional<unsigned long> keysym_for_code(const std::string& code) {
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
        return XK_a + (code[3] - 'A');
    }
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
        return XK_0 + (code[5] - '0');
    }
    if (code.size() == 7 && code.starts_with("Numpad") && code[6] >= '0' && code[6] <= '9') {
        return XK_KP_0 + (code[6] - '0');
    }
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int number = 0;
        for (size_t i = 1; i < code.size(); ++i) {
            if (code[i] < '0' || code[i] > '9')
                return std::nullopt;
            number = number * 10 + (code[i] - '0');
        }
        if (number >= 1 && number <= 24)
            return XK_F1 + (number - 1);
        return std::nullopt;
    }
    static const std::map<std::string, unsigned long> kNamed = {
        {"Space", XK_space},
        {"Enter", XK_Return},
        {"Tab", XK_Tab},
        {"Escape", XK_Escape},
        {"Backspace", XK_BackSpace},
        {"Delete", XK_Delete},
        {"Insert", XK_Insert},
        {"Home", XK_Home},
        {"End", XK_End},
        {"PageUp", XK_Page_Up},
        {"PageDown", XK_Page_Down},
        {"ArrowUp", XK_Up},
        {"ArrowDown", XK_Down},
        {"ArrowLeft", XK_Left},
        {"ArrowRight", XK_Right},
        {"Minus", XK_minus},
        {"Equal", XK_equal},
        {"BracketLeft", XK_bracketleft},
        {"BracketRight", XK_bracketright},
        {"Backslash", XK_backslash},
        {"Semicolon", XK_semicolon},
        {"Quote", XK_apostrophe},
        {"Backquote", XK_grave},
        {"Comma", XK_comma},
        {"Period", XK_period},
        {"Slash", XK_slash},
        {"NumpadAdd", XK_KP_Add},
        {"NumpadSubtract", XK_KP_Subtract},
        {"NumpadMultiply", XK_KP_Multiply},
        {"NumpadDivide", XK_KP_Divide},
        {"NumpadDecimal", XK_KP_Decimal},
        {"NumpadEnter", XK_KP_Enter},
        {"PrintScreen", XK_Print},
        {"Pause", XK_Pause},
        {"ScrollLock", XK_Scroll_Lock},
    };
    auto found = kNamed.find(code);
    if (found == kNamed.end())
        return std::nullopt;
    return found->second;
}

namespace {

// The longest the keyboard stays frozen for a window that does not get the focus: long enough
// for a busy window manager to map and focus the window, short enough that a refusal costs the
// user no more than a pause (the keys typed meanwhile are delivered, not lost).
constexpr std::chrono::milliseconds kKeyboardHoldLimit{2000};
// How many windows up from the focused one are searched for ours; GTK puts the focus one below.
constexpr int kFocusSearchDepth = 8;

unsigned int x_modifiers(uint8_t modifiers) {
    unsigned int mask = 0;
    if (modifiers & kModifierShift)
        mask |= ShiftMask;
    if (modifiers & kModifierControl)
        mask |= ControlMask;
    if (modifiers & kModifierAlt)
        mask |= Mod1Mask;
    if (modifiers & kModifierSuper)
        mask |= Mod4Mask;
    return mask;
}

std::string describe(const Hotkey& hotkey) {
    std::string text;
    if (hotkey.modifiers & kModifierControl)
        text += "Control+";
    if (hotkey.modifiers & kModifierAlt)
        text += "Alt+";
    if (hotkey.modifiers & kModifierShift)
        text += "Shift+";
    if (hotkey.modifiers & kModifierSuper)
        text += "Super+";
    return text + hotkey.code;
}

}  // namespace

struct X11GlobalShortcuts::Impl {
    struct Grab {
        Hotkey hotkey;
        KeyCode keycode = 0;
        unsigned int modifiers = 0;
        HotkeyHandler handler;
        bool held = false;
    };

    // A frozen keyboard waiting for `window` (0 until the main thread names it) to be focused.
    struct Hold {
        std::chrono::steady_clock::time_point deadline;
        ::Window window = 0;
    };

    std::function<Status(Task)> post_to_main;
    FocusTarget focus_target;
    std::unique_ptr<x11::X11Connection> connection;
    int wake_fds[2] = {-1, -1};
    unsigned int num_lock_mask = 0;

    std::mutex mutex;
    std::deque<std::function<void()>> jobs;  // run on the shortcut thread
    std::vector<Grab> grabs;                 // guarded by mutex
    bool stopping = false;
    std::thread thread;
    std::optional<Hold> hold;  // shortcut thread only

    ~Impl() {
        {
            std::lock_guard<std::mutex> held(mutex);
            stopping = true;
        }
        wake();
        if (thread.joinable())
            thread.join();
        for (int fd : wake_fds) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    void wake() {
        const char byte = 1;
        (void)!::write(wake_fds[1], &byte, 1);
    }

    // Runs `job` on the shortcut thread later.
    void post(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> held(mutex);
            jobs.push_back(std::move(job));
        }
        wake();
    }

    // Runs `job` on the shortcut thread and waits for its result.
    template <class T>
    T on_thread(std::function<T()> job) {
        auto task = std::make_shared<std::packaged_task<T()>>(std::move(job));
        std::future<T> result = task->get_future();
        {
            std::lock_guard<std::mutex> held(mutex);
            jobs.push_back([task] { (*task)(); });
        }
        wake();
        return result.get();
    }

    std::array<unsigned int, 4> lock_variants() const {
        return {0u, static_cast<unsigned int>(LockMask), num_lock_mask,
                static_cast<unsigned int>(LockMask) | num_lock_mask};
    }

    void find_num_lock() {
        Display* display = connection->display();
        const KeyCode num_lock = XKeysymToKeycode(display, XK_Num_Lock);
        XModifierKeymap* map = XGetModifierMapping(display);
        if (map == nullptr)
            return;
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int k = 0; k < map->max_keypermod; ++k) {
                if (num_lock != 0 &&
                    map->modifiermap[modifier * map->max_keypermod + k] == num_lock) {
                    num_lock_mask = 1u << modifier;
                }
            }
        }
        XFreeModifiermap(map);
    }

    Status grab(const Hotkey& hotkey, HotkeyHandler handler) {
        auto keysym = keysym_for_code(hotkey.code);
        if (!keysym)
            return fail("Unsupported key for a global shortcut: " + hotkey.code);
        Display* display = connection->display();
        const KeyCode keycode = XKeysymToKeycode(display, *keysym);
        if (keycode == 0)
            return fail("The key " + hotkey.code + " is not on this keyboard.");
        const unsigned int modifiers = x_modifiers(hotkey.modifiers);
        XSync(display, False);
        const unsigned long errors_before = connection->error_count();
        for (unsigned int variant : lock_variants()) {
            XGrabKey(display, keycode, modifiers | variant, connection->root(), False,
                     GrabModeAsync, GrabModeSync);
        }
        XSync(display, False);
        if (connection->error_count() != errors_before) {
            for (unsigned int variant : lock_variants()) {
                XUngrabKey(display, keycode, modifiers | variant, connection->root());
            }
            XSync(display, False);
            return fail("The shortcut " + describe(hotkey) +
                        " is already registered by another application.");
        }
        std::lock_guard<std::mutex> held(mutex);
        grabs.push_back(Grab{hotkey, keycode, modifiers, std::move(handler), false});
        return ok_status();
    }

    Status ungrab(const Hotkey& hotkey) {
        Grab removed;
        {
            std::lock_guard<std::mutex> held(mutex);
            auto found = std::find_if(grabs.begin(), grabs.end(),
                                      [&](const Grab& g) { return g.hotkey == hotkey; });
            if (found == grabs.end()) {
                return fail("The shortcut " + describe(hotkey) + " is not registered.");
            }
            removed = std::move(*found);
            grabs.erase(found);
        }
        Display* display = connection->display();
        for (unsigned int variant : lock_variants()) {
            XUngrabKey(display, removed.keycode, removed.modifiers | variant, connection->root());
        }
        XSync(display, False);
        return ok_status();
    }

    // Lets the keyboard go on after a press that the passive grab froze and that does not act.
    void thaw() {
        XAllowEvents(connection->display(), AsyncKeyboard, CurrentTime);
        XFlush(connection->display());
    }

    // Keeps the keyboard frozen past the hot key's release; false when the server refused.
    bool start_hold() {
        Display* display = connection->display();
        const int grabbed = XGrabKeyboard(display, connection->root(), False, GrabModeAsync,
                                          GrabModeSync, CurrentTime);
        if (grabbed != GrabSuccess)
            return false;
        XFlush(display);
        hold = Hold{std::chrono::steady_clock::now() + kKeyboardHoldLimit, 0};
        return true;
    }

    // Ungrabs the keyboard: the queued keys go to the window that has the focus now.
    void end_hold() {
        if (!hold)
            return;
        Display* display = connection->display();
        if (hold->window != 0)
            XSelectInput(display, hold->window, NoEventMask);
        XUngrabKeyboard(display, CurrentTime);
        XSync(display, False);
        hold.reset();
        // The hot key's release went to the focused window with the other queued keys: it is
        // reported here.
        std::vector<std::pair<Hotkey, HotkeyHandler>> released;
        {
            std::lock_guard<std::mutex> held(mutex);
            for (Grab& grab : grabs) {
                if (grab.held)
                    released.emplace_back(grab.hotkey, grab.handler);
                grab.held = false;
            }
        }
        for (auto& release : released) {
            (void)post_to_main([hotkey = release.first, handler = std::move(release.second)] {
                handler(hotkey, HotkeyState::Released);
            });
        }
    }

    bool has_focus(::Window window) {
        Display* display = connection->display();
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        // The focus may sit on a window inside ours.
        for (int depth = 0; focus != 0 && focus != PointerRoot && depth < kFocusSearchDepth;
             ++depth) {
            if (focus == window)
                return true;
            ::Window root = 0;
            ::Window parent = 0;
            ::Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(display, focus, &root, &parent, &children, &count) == 0)
                return false;
            if (children != nullptr)
                XFree(children);
            if (parent == root)
                return false;
            focus = parent;
        }
        return false;
    }

    // Main thread, after the press's handler: where the held keys belong.
    void settle_hold() {
        const std::optional<unsigned long> target = focus_target ? focus_target() : std::nullopt;
        post([this, target] {
            if (!hold)
                return;
            if (!target) {
                end_hold();
                return;
            }
            hold->window = static_cast<::Window>(*target);
            XSelectInput(connection->display(), hold->window, FocusChangeMask);
            if (has_focus(hold->window))
                end_hold();
        });
    }

    void deliver(const XKeyEvent& key, bool pressed) {
        constexpr unsigned int kRelevant = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
        const unsigned int modifiers = key.state & kRelevant;
        Hotkey hotkey;
        HotkeyHandler handler;
        {
            std::lock_guard<std::mutex> held(mutex);
            for (Grab& grab : grabs) {
                if (grab.keycode != key.keycode || grab.modifiers != modifiers)
                    continue;
                // Detectable auto-repeat sends repeated presses without releases.
                if (pressed == grab.held) {
                    if (pressed)
                        thaw();
                    return;
                }
                grab.held = pressed;
                hotkey = grab.hotkey;
                handler = grab.handler;
                break;
            }
        }
        if (!handler) {
            // A release after a modifier was let go: match by key alone.
            if (pressed) {
                thaw();
                return;
            }
            std::lock_guard<std::mutex> held(mutex);
            for (Grab& grab : grabs) {
                if (grab.keycode == key.keycode && grab.held) {
                    grab.held = false;
                    hotkey = grab.hotkey;
                    handler = grab.handler;
                    break;
                }
            }
            if (!handler)
                return;
        }
        const HotkeyState state = pressed ? HotkeyState::Pressed : HotkeyState::Released;
        if (!pressed) {
            (void)post_to_main(
                [handler = std::move(handler), hotkey, state] { handler(hotkey, state); });
            return;
        }
        if (hold || !start_hold()) {
            thaw();
            (void)post_to_main(
                [handler = std::move(handler), hotkey, state] { handler(hotkey, state); });
            return;
        }
        const Status posted = post_to_main([this, handler = std::move(handler), hotkey, state] {
            handler(hotkey, state);
            settle_hold();
        });
        if (!posted.ok())
            end_hold();
    }

    void loop() {
        Display* display = connection->display();
        for (;;) {
            std::deque<std::function<void()>> ready;
            {
                std::lock_guard<std::mutex> held(mutex);
                if (stopping)
                    return;
                ready.swap(jobs);
            }
            for (auto& job : ready)
                job();
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == KeyPress || event.type == KeyRelease) {
                    deliver(event.xkey, event.type == KeyPress);
                } else if (event.type == FocusIn && hold && event.xfocus.window == hold->window &&
                           has_focus(hold->window)) {
                    end_hold();
                }
            }
            int timeout = -1;
            if (hold) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                    hold->deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0) {
                    end_hold();
                    continue;
                }
                timeout = static_cast<int>(left.count());
            }
            pollfd fds[2] = {{connection->fd(), POLLIN, 0}, {wake_fds[0], POLLIN, 0}};
            if (::poll(fds, 2, timeout) < 0)
                continue;
            if (fds[1].revents & POLLIN) {
                char drain[64];
                while (::read(wake_fds[0], drain, sizeof drain) > 0) {
                }
            }
        }
    }
};

Result<std::unique_ptr<X11GlobalShortcuts>> X11GlobalShortcuts::create(
    std::function<Status(Task)> post_to_main, FocusTarget focus_target) {
    auto impl = std::make_unique<Impl>();
    impl->post_to_main = std::move(post_to_main);
    impl->focus_target = std::move(focus_target);
    TAVRINEL_TRY(impl->connection, x11::X11Connection::open(""));
    if (::pipe2(impl->wake_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return fail("Failed to create the shortcut thread's pipe.");
    }
    Bool supported = False;
    XkbSetDetectableAutoRepeat(impl->connection->display(), True, &supported);
    impl->find_num_lock();
    Impl* raw = impl.get();
    impl->thread = std::thread([raw] { raw->loop(); });
    return std::unique_ptr<X11GlobalShortcuts>(new X11GlobalShortcuts(std::move(impl)));
}

X11GlobalShortcuts::X11GlobalShortcuts(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

X11GlobalShortcuts::~X11GlobalShortcuts() = default;

bool X11GlobalShortcuts::is_registered(const Hotkey& hotkey) {
    std::lock_guard<std::mutex> held(impl_->mutex);
    return std::any_of(impl_->grabs.begin(), impl_->grabs.end(),
                       [&](const Impl::Grab& grab) { return grab.hotkey == hotkey; });
}

Status X11GlobalShortcuts::register_hotkey(const Hotkey& hotkey, HotkeyHandler handler) {
    if (is_registered(hotkey))
        return fail("The shortcut " + describe(hotkey) + " is already registered.");
    return impl_->on_thread<Status>([this, hotkey, handler = std::move(handler)]() mutable {
        return impl_->grab(hotkey, std::move(handler));
    });
}

Status X11GlobalShortcuts::unregister_hotkey(const Hotkey& hotkey) {
    return impl_->on_thread<Status>([this, hotkey] { return impl_->ungrab(hotkey); });
}

}  // namespace tavrinel::platform::linux_host
