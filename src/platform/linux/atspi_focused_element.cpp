// AT-SPI lookup: the active window of each application, its focused descendant found through
// the collection interface, then that element's text caret and extents.
#include "platform/linux/atspi_focused_element.h"

#include <atspi/atspi.h>

#include <cstdlib>
#include <optional>

namespace tavrinel::platform::x11 {
namespace {

// Replies later than this count as none; the first call may take longer to reach the bus.
constexpr int kCallTimeoutMs = 500;
constexpr int kStartupTimeoutMs = 1000;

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
        if (app.object == nullptr)
            continue;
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

bool AtspiFocusedElement::session_has_accessibility_bus() {
    const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* direct = std::getenv("AT_SPI_BUS_ADDRESS");
    return (session != nullptr && *session != '\0') || (direct != nullptr && *direct != '\0');
}

FocusedElementGeometry AtspiFocusedElement::read() {
    // Without a bus the library would try to start one; there is nothing to ask.
    if (!session_has_accessibility_bus())
        return {};
    std::lock_guard<std::mutex> held(mutex_);
    if (!initialised_) {
        if (atspi_init() < 0)
            return {};
        atspi_set_timeout(kCallTimeoutMs, kStartupTimeoutMs);
        initialised_ = true;
    }
    GObjectRef<AtspiAccessible> focused(focused_element_of_active_window());
    if (focused.object == nullptr)
        return {};
    return FocusedElementGeometry{caret_box(focused.object), element_box(focused.object)};
}

}  // namespace tavrinel::platform::x11
