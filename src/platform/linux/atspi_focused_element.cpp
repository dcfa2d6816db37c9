// AT-SPI lookup on a thread of its own: the active window of each application, its focused
// descendant found through the collection interface, then that element's text caret and extents.
#include "platform/linux/atspi_focused_element.h"

#include <atspi/atspi.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace tavrinel::platform::x11 {
namespace {

// Replies later than this count as none; the first call may take longer to reach the bus.
constexpr int kCallTimeoutMs = 500;
constexpr int kStartupTimeoutMs = 1000;
constexpr const char* kFocusEvent = "object:state-changed:focused";

template <class T>
struct GObjectRef {
    T* object = nullptr;
    explicit GObjectRef(T* o) : object(o) {}
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
    ~GObjectRef() {
        if (object != nullptr)
            g_object_unref(object);
    }
};

void drop_error(GError*& error) {
    if (error != nullptr)
        g_error_free(error);
    error = nullptr;
}

std::optional<Rect> rect_of(const AtspiRect* r) {
    if (r == nullptr)
        return std::nullopt;
    return Rect{r->x, r->y, r->x + r->width, r->y + r->height};
}

bool has_state(AtspiAccessible* accessible, AtspiStateType state) {
    GObjectRef<AtspiStateSet> states(atspi_accessible_get_state_set(accessible));
    return states.object != nullptr && atspi_state_set_contains(states.object, state);
}

// The first focused descendant of `window`, or null.
AtspiAccessible* focused_descendant(AtspiAccessible* window) {
    GObjectRef<AtspiCollection> collection(atspi_accessible_get_collection_iface(window));
    if (collection.object == nullptr)
        return nullptr;
    GObjectRef<AtspiStateSet> wanted(atspi_state_set_new(nullptr));
    atspi_state_set_add(wanted.object, ATSPI_STATE_FOCUSED);
    GObjectRef<AtspiMatchRule> rule(atspi_match_rule_new(
        wanted.object, ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_NONE, nullptr,
        ATSPI_Collection_MATCH_NONE, nullptr, ATSPI_Collection_MATCH_NONE, FALSE));
    GError* error = nullptr;
    GArray* matches = atspi_collection_get_matches(
        collection.object, rule.object, ATSPI_Collection_SORT_ORDER_CANONICAL, 1, TRUE, &error);
    drop_error(error);
    if (matches == nullptr)
        return nullptr;
    AtspiAccessible* found = nullptr;
    if (matches->len > 0)
        found = g_array_index(matches, AtspiAccessible*, 0);
    for (guint i = 0; i < matches->len; ++i) {
        AtspiAccessible* other = g_array_index(matches, AtspiAccessible*, i);
        if (other != found)
            g_object_unref(other);
    }
    g_array_free(matches, TRUE);
    return found;
}

AtspiAccessible* focused_element_of_active_window() {
    GObjectRef<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (desktop.object == nullptr)
        return nullptr;
    GError* error = nullptr;
    const gint apps = atspi_accessible_get_child_count(desktop.object, &error);
    drop_error(error);
    for (gint a = 0; a < apps; ++a) {
        GObjectRef<AtspiAccessible> app(
            atspi_accessible_get_child_at_index(desktop.object, a, &error));
        drop_error(error);
        // This process's own windows (its main thread may be waiting for this very lookup,
        // so it could not answer) are never the ones the user was typing in.
        if (app.object == nullptr ||
            atspi_accessible_get_process_id(app.object, &error) == static_cast<guint>(getpid())) {
            drop_error(error);
            continue;
        }
        drop_error(error);
        const gint windows = atspi_accessible_get_child_count(app.object, &error);
        drop_error(error);
        for (gint w = 0; w < windows; ++w) {
            GObjectRef<AtspiAccessible> window(
                atspi_accessible_get_child_at_index(app.object, w, &error));
            drop_error(error);
            if (window.object == nullptr || !has_state(window.object, ATSPI_STATE_ACTIVE))
                continue;
            if (AtspiAccessible* focused = focused_descendant(window.object))
                return focused;
        }
    }
    return nullptr;
}

std::optional<Rect> caret_box(AtspiAccessible* element) {
    GObjectRef<AtspiText> text(atspi_accessible_get_text_iface(element));
    if (text.object == nullptr)
        return std::nullopt;
    GError* error = nullptr;
    const gint offset = atspi_text_get_caret_offset(text.object, &error);
    drop_error(error);
    if (offset < 0)
        return std::nullopt;
    AtspiRect* box =
        atspi_text_get_character_extents(text.object, offset, ATSPI_COORD_TYPE_SCREEN, &error);
    drop_error(error);
    std::optional<Rect> result = rect_of(box);
    if (box != nullptr)
        g_free(box);
    if (result && *result == Rect{})
        return std::nullopt;
    return result;
}

std::optional<Rect> element_box(AtspiAccessible* element) {
    GObjectRef<AtspiComponent> component(atspi_accessible_get_component_iface(element));
    if (component.object == nullptr)
        return std::nullopt;
    GError* error = nullptr;
    AtspiRect* box = atspi_component_get_extents(component.object, ATSPI_COORD_TYPE_SCREEN, &error);
    drop_error(error);
    std::optional<Rect> result = rect_of(box);
    if (box != nullptr)
        g_free(box);
    return result;
}

}  // namespace

// Connects first, then serves the lookups in the order asked, until stopped. It also keeps
// the element that last reported taking the focus: a keyboard grab (the global shortcut's,
// while its keys are down) takes the focus from every window, so that at the moment of a
// lookup no window may be active.
struct AtspiFocusedElement::Worker {
    struct Request {
        std::uint32_t foreground_pid = 0;
        std::promise<FocusedElementGeometry> answer;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Request> requests;
    bool stopping = false;
    std::thread thread;

    // Set by the library's event dispatch, which runs wherever the process's default main
    // context runs (the desktop host's main loop); read by the lookups.
    std::mutex focus_mutex;
    AtspiAccessible* last_focused = nullptr;

    ~Worker() { remember_focused(nullptr); }

    void run() {
        AtspiEventListener* listener = connect();
        std::unique_lock<std::mutex> held(mutex);
        for (;;) {
            changed.wait(held, [&] { return stopping || !requests.empty(); });
            if (stopping)
                break;
            Request request = std::move(requests.front());
            requests.pop_front();
            held.unlock();
            request.answer.set_value(listener != nullptr ? lookup(request.foreground_pid)
                                                         : FocusedElementGeometry{});
            held.lock();
        }
        for (Request& request : requests)
            request.answer.set_value({});
        requests.clear();
        held.unlock();
        if (listener != nullptr) {
            GError* error = nullptr;
            atspi_event_listener_deregister(listener, kFocusEvent, &error);
            drop_error(error);
            g_object_unref(listener);
        }
    }

    // Opens the connection, listens for focus changes and notes the element focused now.
    // Null when there is no bus to ask.
    AtspiEventListener* connect() {
        // Without a bus the library would try to start one; there is nothing to ask.
        if (!session_has_accessibility_bus())
            return nullptr;
        if (atspi_init() < 0)
            return nullptr;
        atspi_set_timeout(kCallTimeoutMs, kStartupTimeoutMs);
        AtspiEventListener* listener = atspi_event_listener_new(&Worker::on_focus, this, nullptr);
        GError* error = nullptr;
        atspi_event_listener_register(listener, kFocusEvent, &error);
        drop_error(error);
        remember_focused(focused_element_of_active_window());
        return listener;
    }

    static void on_focus(AtspiEvent* event, void* self) {
        if (event->detail1 == 1 && event->source != nullptr)
            static_cast<Worker*>(self)->remember_focused(
                static_cast<AtspiAccessible*>(g_object_ref(event->source)));
        g_boxed_free(atspi_event_get_type(), event);
    }

    // Takes over the reference to `element` (may be null).
    void remember_focused(AtspiAccessible* element) {
        AtspiAccessible* previous = nullptr;
        {
            std::lock_guard<std::mutex> held(focus_mutex);
            previous = last_focused;
            last_focused = element;
        }
        if (previous != nullptr)
            g_object_unref(previous);
    }

    // The focused element of the active window; without one, the element that last took the
    // focus when it belongs to the foreground window's process.
    FocusedElementGeometry lookup(std::uint32_t foreground_pid) {
        GObjectRef<AtspiAccessible> focused(focused_element_of_active_window());
        if (focused.object == nullptr && foreground_pid != 0) {
            {
                std::lock_guard<std::mutex> held(focus_mutex);
                if (last_focused != nullptr)
                    focused.object = static_cast<AtspiAccessible*>(g_object_ref(last_focused));
            }
            GError* error = nullptr;
            if (focused.object != nullptr &&
                atspi_accessible_get_process_id(focused.object, &error) != foreground_pid) {
                g_object_unref(focused.object);
                focused.object = nullptr;
            }
            drop_error(error);
        }
        if (focused.object == nullptr)
            return {};
        return FocusedElementGeometry{caret_box(focused.object), element_box(focused.object)};
    }
};

AtspiFocusedElement::AtspiFocusedElement() : worker_(std::make_unique<Worker>()) {
    Worker* worker = worker_.get();
    worker->thread = std::thread([worker] { worker->run(); });
}

AtspiFocusedElement::~AtspiFocusedElement() {
    {
        std::lock_guard<std::mutex> held(worker_->mutex);
        worker_->stopping = true;
    }
    worker_->changed.notify_all();
    worker_->thread.join();
}

bool AtspiFocusedElement::session_has_accessibility_bus() {
    const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* direct = std::getenv("AT_SPI_BUS_ADDRESS");
    return (session != nullptr && *session != '\0') || (direct != nullptr && *direct != '\0');
}

FocusedElementGeometry AtspiFocusedElement::read(std::uint32_t foreground_pid) {
    std::future<FocusedElementGeometry> answer;
    {
        std::lock_guard<std::mutex> held(worker_->mutex);
        if (worker_->stopping)
            return {};
        worker_->requests.push_back({foreground_pid, {}});
        answer = worker_->requests.back().answer.get_future();
    }
    worker_->changed.notify_all();
    return answer.get();
}

}  // namespace tavrinel::platform::x11
