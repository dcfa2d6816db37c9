// GtkWindow + WebKitWebView for one configured window: geometry, decorations, theme, focus
// events, and the navigation policy that keeps the view on the app origin.
#include "platform/linux/web_view_window.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>
// Xlib defines Status as a macro; this file means the project's Status.
#undef Status

#include <cmath>

#include "platform/linux/gdk_pixbuf_image.h"
#include "platform/linux/gtk_theme.h"
#include "platform/linux/startup_trace.h"
#include "platform/page_bridge/app_origin.h"

namespace tavrinel::platform::linux_host {
namespace {

using page_bridge::app_url;
using page_bridge::is_app_origin_uri;

// Rounds half away from zero, so 799.5 becomes 800 and 799.4 becomes 799.
int logical(double value) {
    return static_cast<int>(std::lround(value));
}

// Corrections of a centre once the window manager has applied the size and the frame: one
// is usually enough; the others cover a frame or size that changed once more on the way.
constexpr int kCentreCorrections = 3;

// The window manager's frame widths around a window (left, right, top, bottom).
constexpr const char* kFrameExtents = "_NET_FRAME_EXTENTS";

// Only a clicked link counts; a script or form navigation away from the app origin is refused
// without being reported.
bool is_link_click(WebKitNavigationAction* action) {
    return webkit_navigation_action_get_navigation_type(action) ==
           WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
}

}  // namespace

Result<std::unique_ptr<WebViewWindow>> WebViewWindow::create(const HostWindowSpec& spec,
                                                             WebContext& web_context,
                                                             WindowDelegate& delegate,
                                                             const RgbaImage& icon) {
    // The object exists before its widgets, so an early failure returns through its destructor,
    // which does nothing while `window_` is still null.
    std::unique_ptr<WebViewWindow> self(new WebViewWindow(spec.label, delegate));
    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (widget == nullptr)
        return fail("Failed to create the window \"" + spec.label + "\".");
    self->window_ = GTK_WINDOW(widget);
    // Takes a reference this object owns, which the destructor drops after destroying the window.
    g_object_ref_sink(widget);
    gtk_window_set_title(self->window_, spec.title.c_str());
    gtk_window_set_default_size(self->window_, logical(spec.size.width), logical(spec.size.height));
    (void)self->set_min_size(spec.min_size);
    gtk_window_set_decorated(self->window_, spec.decorations ? TRUE : FALSE);
    if (spec.center)
        gtk_window_set_position(self->window_, GTK_WIN_POS_CENTER);
    if (GdkPixbuf* pixbuf = pixbuf_from(icon); pixbuf != nullptr) {
        gtk_window_set_icon(self->window_, pixbuf);
        g_object_unref(pixbuf);
    }
    (void)set_prefer_dark_theme(spec.theme == Theme::Dark);

    // A see-through window needs an alpha visual, which only a compositing screen gives.
    GdkScreen* screen = gtk_widget_get_screen(widget);
    GdkVisual* rgba = screen != nullptr ? gdk_screen_get_rgba_visual(screen) : nullptr;
    self->transparent_ = spec.transparent && rgba != nullptr && gdk_screen_is_composited(screen);
    if (self->transparent_) {
        gtk_widget_set_visual(widget, rgba);
        gtk_widget_set_app_paintable(widget, TRUE);
    }

    // The lambda keeps the bare address because `self` is moved out to the caller on return; the
    // object itself does not move.
    WebViewWindow* raw = self.get();
    WebKitUserContentManager* content =
        web_context.create_content_manager(spec.label, [raw](std::string message) {
            raw->delegate_.on_page_message(*raw, raw->page_uri(), std::move(message));
        });
    GtkWidget* view = GTK_WIDGET(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", web_context.context(), "user-content-manager", content,
        "is-controlled-by-automation", web_context.automation() ? TRUE : FALSE, nullptr));
    // The reference from webkit_user_content_manager_new is dropped once the view has been given
    // the manager.
    g_object_unref(content);
    self->view_ = WEBKIT_WEB_VIEW(view);
    WebKitSettings* settings = webkit_web_view_get_settings(self->view_);
    webkit_settings_set_enable_page_cache(settings, FALSE);
    // A page of forms and lists needs no GPU compositing; software painting starts faster and
    // keeps the web process smaller.
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_webgl(settings, FALSE);
    webkit_settings_set_enable_webaudio(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // The view's own background is cleared too; otherwise it would paint over the alpha visual and
    // the window would stay opaque.
    if (self->transparent_) {
        const GdkRGBA clear = {0, 0, 0, 0};
        webkit_web_view_set_background_color(self->view_, &clear);
    }
    gtk_container_add(GTK_CONTAINER(widget), view);
    gtk_widget_show(view);
    // The requery helper holds its own reference to the view, so it can still disconnect from it
    // after the window is destroyed.
    self->tooltip_requery_ = std::make_unique<TooltipRequery>(view);

    g_signal_connect(widget, "delete-event", G_CALLBACK(on_delete), raw);
    g_signal_connect(widget, "configure-event", G_CALLBACK(on_configure), raw);
    // Without this mask no property-notify-event arrives, and a centring would never see the
    // window manager set the frame extents.
    gtk_widget_add_events(widget, GDK_PROPERTY_CHANGE_MASK);
    g_signal_connect(widget, "property-notify-event", G_CALLBACK(on_property), raw);
    g_signal_connect(widget, "focus-in-event", G_CALLBACK(on_focus_in), raw);
    g_signal_connect(widget, "focus-out-event", G_CALLBACK(on_focus_out), raw);
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), raw);
    g_signal_connect(view, "create", G_CALLBACK(on_create), raw);

    // The URL is only stored here; nothing is fetched until load_page().
    self->url_ = app_url(spec.url);
    if (spec.visible)
        gtk_widget_show(widget);
    return self;
}

// The first-paint trace is hooked up before the load starts, so the first paint cannot slip past
// it.
void WebViewWindow::load_page() {
    trace_first_paint_if_asked(view_);
    webkit_web_view_load_uri(view_, url_.c_str());
}

// Handlers are disconnected before the window is destroyed, so no callback reaches this object
// while it is being torn down.
WebViewWindow::~WebViewWindow() {
    if (window_ != nullptr) {
        g_signal_handlers_disconnect_by_data(window_, this);
        if (view_ != nullptr)
            g_signal_handlers_disconnect_by_data(view_, this);
        gtk_widget_destroy(GTK_WIDGET(window_));
        g_object_unref(window_);
    }
}

std::string WebViewWindow::page_uri() const {
    const char* uri = webkit_web_view_get_uri(view_);
    return uri != nullptr ? uri : "";
}

// Returning TRUE keeps GTK from destroying the window itself. The delegate may set `prevent_close`
// to keep the window shown.
gboolean WebViewWindow::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<WebViewWindow*>(data);
    WindowEvent event{WindowEventKind::CloseRequested, false};
    self->delegate_.on_window_event(*self, event);
    // The window is never destroyed while the program runs: a close that goes through hides it.
    if (!event.prevent_close)
        gtk_widget_hide(GTK_WIDGET(self->window_));
    return TRUE;
}

// Any configure ends a pending frame change. `asked_size_` is cleared once the window manager
// reports exactly that size. FALSE lets GTK handle the event too.
gboolean WebViewWindow::on_configure(GtkWidget*, GdkEvent* event, gpointer data) {
    auto* self = static_cast<WebViewWindow*>(data);
    const GdkEventConfigure& configure = event->configure;
    self->frame_changing_ = false;
    if (self->asked_size_ == Size{configure.width, configure.height})
        self->asked_size_.reset();
    if (self->pending_centre_)
        self->finish_centring({configure.width, configure.height});
    return FALSE;
}

// The frame extents arriving is the other moment a pending centre can be finished, with the size
// the window has now.
gboolean WebViewWindow::on_property(GtkWidget*, GdkEvent* event, gpointer data) {
    auto* self = static_cast<WebViewWindow*>(data);
    if (self->pending_centre_ &&
        event->property.atom == gdk_atom_intern_static_string(kFrameExtents)) {
        Size size;
        gtk_window_get_size(self->window_, &size.width, &size.height);
        self->finish_centring(size);
    }
    return FALSE;
}

gboolean WebViewWindow::on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<WebViewWindow*>(data);
    WindowEvent event{WindowEventKind::Focused, false};
    self->delegate_.on_window_event(*self, event);
    return FALSE;
}

gboolean WebViewWindow::on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<WebViewWindow*>(data);
    WindowEvent event{WindowEventKind::Blurred, false};
    self->delegate_.on_window_event(*self, event);
    return FALSE;
}

// Response decisions keep WebKit's default (FALSE). A navigation to the app origin is used.
// Anything else is ignored, including a new-window action even to the app origin. Example: a click
// on a web address from an app-origin page is ignored here and handed to the delegate; the same
// click from a page outside the origin is only ignored.
gboolean WebViewWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                         WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<WebViewWindow*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return FALSE;
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    const std::string target = uri != nullptr ? uri : "";
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_app_origin_uri(target)) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    // Leaving the app origin, or a new window: refused. A clicked web link goes to the opener.
    webkit_policy_decision_ignore(decision);
    if (is_link_click(action) && !target.empty() && is_app_origin_uri(self->page_uri())) {
        self->delegate_.on_external_link(*self, target);
    }
    return TRUE;
}

// Returning null means WebKit opens no new view.
GtkWidget* WebViewWindow::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
    return nullptr;
}

// The monitor the window is on; before the window is realized, the primary monitor, else the first
// one. It may still be null when the display reports none.
GdkMonitor* WebViewWindow::monitor() const {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
    if (gdk_window != nullptr)
        return gdk_display_get_monitor_at_window(display, gdk_window);
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    return primary != nullptr ? primary : gdk_display_get_monitor(display, 0);
}

// Starts a move with button 1 at the pointer's current root position, as if that button had been
// pressed there.
Status WebViewWindow::start_dragging() {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    if (pointer == nullptr)
        return fail("No pointer device to drag the window with.");
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(window_, 1, x, y, GDK_CURRENT_TIME);
    return ok_status();
}

Status WebViewWindow::toggle_maximize() {
    if (gtk_window_is_maximized(window_)) {
        gtk_window_unmaximize(window_);
    } else {
        gtk_window_maximize(window_);
    }
    return ok_status();
}

// This reports whether GTK shows the window, not whether it is on screen or minimized.
Result<bool> WebViewWindow::is_visible() {
    return gtk_widget_get_visible(GTK_WIDGET(window_)) != 0;
}

// A window never realized has no GdkWindow and counts as not minimized.
Result<bool> WebViewWindow::is_minimized() {
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
    if (gdk_window == nullptr)
        return false;
    return (gdk_window_get_state(gdk_window) & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

Status WebViewWindow::show() {
    gtk_widget_show(GTK_WIDGET(window_));
    return ok_status();
}

Status WebViewWindow::hide() {
    gtk_widget_hide(GTK_WIDGET(window_));
    return ok_status();
}

Status WebViewWindow::unminimize() {
    gtk_window_deiconify(window_);
    return ok_status();
}

// Realizing first makes sure a GdkWindow exists. On X11 the X server's current time is passed
// instead of GDK_CURRENT_TIME.
Status WebViewWindow::set_focus() {
    GtkWidget* widget = GTK_WIDGET(window_);
    gtk_widget_realize(widget);
    GdkWindow* gdk_window = gtk_widget_get_window(widget);
    const guint32 time = gdk_window != nullptr && GDK_IS_X11_WINDOW(gdk_window)
                             ? gdk_x11_get_server_time(gdk_window)
                             : GDK_CURRENT_TIME;
    gtk_window_present_with_time(window_, time);
    return ok_status();
}

// The flag is set only for a real change; the next configure clears it, and until then center()
// keeps a correction pending.
Status WebViewWindow::set_decorations(bool on) {
    if ((gtk_window_get_decorated(window_) != 0) != on)
        frame_changing_ = true;
    gtk_window_set_decorated(window_, on ? TRUE : FALSE);
    return ok_status();
}

Status WebViewWindow::set_always_on_top(bool on) {
    gtk_window_set_keep_above(window_, on ? TRUE : FALSE);
    return ok_status();
}

Status WebViewWindow::set_skip_taskbar(bool skip) {
    gtk_window_set_skip_taskbar_hint(window_, skip ? TRUE : FALSE);
    return ok_status();
}

// Sets only the minimum size hint; the position and other hints are left as they are.
Status WebViewWindow::set_min_size(LogicalSize size) {
    GdkGeometry geometry{};
    geometry.min_width = logical(size.width);
    geometry.min_height = logical(size.height);
    gtk_window_set_geometry_hints(window_, nullptr, &geometry, GDK_HINT_MIN_SIZE);
    return ok_status();
}

// Example: a shown window at 800×600 asked for 1024×768 records the request until a configure
// reports 1024×768. Asked for 800×600, nothing is recorded, since no configure will follow. A
// hidden window always records it.
Status WebViewWindow::set_size(LogicalSize size) {
    const int width = logical(size.width);
    const int height = logical(size.height);
    if (width <= 0 || height <= 0)
        return fail("The window size must be positive.");
    // A shown window takes the new size only when the window manager has applied it.
    Size current;
    gtk_window_get_size(window_, &current.width, &current.height);
    const Size asked{width, height};
    const bool mapped = gtk_widget_get_mapped(GTK_WIDGET(window_)) != 0;
    asked_size_ = !mapped || current != asked ? std::optional<Size>(asked) : std::nullopt;
    // The default size covers a window not yet shown; the resize covers one that is.
    gtk_window_set_default_size(window_, width, height);
    gtk_window_resize(window_, width, height);
    return ok_status();
}

// `known` is false when there is no X11 window or the property cannot be read yet. It is true with
// zero widths when the window manager does not support the hint.
WebViewWindow::FrameExtents WebViewWindow::frame_extents() const {
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
    if (gdk_window == nullptr || !GDK_IS_X11_WINDOW(gdk_window))
        return {};
    // Without a window manager that sets them there is no frame.
    if (gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(gdk_window),
                                            gdk_atom_intern_static_string(kFrameExtents)) == 0)
        return {.known = true};
    Display* display = GDK_WINDOW_XDISPLAY(gdk_window);
    const Atom property =
        gdk_x11_get_xatom_by_name_for_display(gdk_window_get_display(gdk_window), kFrameExtents);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Reads the four values without deleting the property; any type other than CARDINAL leaves
    // `data` unusable.
    const int status =
        XGetWindowProperty(display, GDK_WINDOW_XID(gdk_window), property, 0, 4, False, XA_CARDINAL,
                           &type, &format, &count, &remaining, &data);
    FrameExtents extents;
    if (status == Success && type == XA_CARDINAL && format == 32 && count == 4) {
        // Format 32 properties come as longs; the widths are device pixels.
        const auto* widths = reinterpret_cast<const long*>(data);
        // Example: device widths 2, 2, 60, 2 at scale 2 become 1, 1, 30, 1 logical pixels.
        const long scale = gdk_window_get_scale_factor(gdk_window);
        extents = {static_cast<int>(widths[0] / scale), static_cast<int>(widths[1] / scale),
                   static_cast<int>(widths[2] / scale), static_cast<int>(widths[3] / scale), true};
    }
    // Xlib allocates `data` even when the checks above fail, so it is freed on every path.
    if (data != nullptr)
        XFree(data);
    return extents;
}

// Example: a work area at 0,0 of 1920×1050, size 800×600, frame 1, 1, 30, 1. The outer size is
// 802×631, so the origin is (559, 209); the vertical half pixel is dropped by integer division.
std::optional<GdkPoint> WebViewWindow::centred_origin(Size size,
                                                      const FrameExtents& extents) const {
    GdkMonitor* where = monitor();
    if (where == nullptr)
        return std::nullopt;
    GdkRectangle area;
    gdk_monitor_get_workarea(where, &area);
    const int outer_width = size.width + extents.left + extents.right;
    const int outer_height = size.height + extents.top + extents.bottom;
    return GdkPoint{area.x + (area.width - outer_width) / 2,
                    area.y + (area.height - outer_height) / 2};
}

// Under a window manager a resize and a change of frame take effect later: the window is
// centred at the size asked for now, and once more when a configure shows that size, with
// the frame the window manager has given it by then. A move positions the frame's top-left.
Status WebViewWindow::center() {
    // A size still waiting on the window manager stands in for the current one, so the window is
    // centred for the size it is about to have.
    Size size;
    gtk_window_get_size(window_, &size.width, &size.height);
    if (asked_size_)
        size = *asked_size_;
    const std::optional<GdkPoint> origin = centred_origin(size, frame_extents());
    if (!origin)
        return fail("No monitor to centre the window on.");
    move_frame(*origin);
    const bool mapped = gtk_widget_get_mapped(GTK_WIDGET(window_)) != 0;
    // A correction stays pending only while something can still move the window: not yet shown, a
    // resize not yet answered, or a frame change.
    if (!mapped || asked_size_ || frame_changing_) {
        pending_centre_ = PendingCentre{size, kCentreCorrections};
    } else {
        pending_centre_.reset();
    }
    return ok_status();
}

// Callers call this only while `pending_centre_` is set. Each call either ends the pending centre
// or moves the window once more.
void WebViewWindow::finish_centring(Size size) {
    PendingCentre& pending = *pending_centre_;
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
    if (gdk_window == nullptr)
        return;
    // Until the window has had the asked size once, a configure of another size is the
    // window manager answering an earlier request.
    if (size == pending.size) {
        pending.size_reached = true;
    } else if (!pending.size_reached) {
        return;
    }
    // A window just mapped may have its size before the window manager has framed it.
    const FrameExtents extents = frame_extents();
    if (!extents.known)
        return;
    const std::optional<GdkPoint> origin = centred_origin(pending.size, extents);
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gdk_window, &x, &y);
    // The frame's top-left is the client origin minus the left and top widths. Having no monitor
    // counts as being there, which ends the attempts.
    const bool there = !origin || (size == pending.size && x - extents.left == origin->x &&
                                   y - extents.top == origin->y);
    // After kCentreCorrections moves the window is left where it is, so a window manager that
    // keeps changing the frame cannot loop this forever.
    if (there || pending.corrections_left == 0) {
        pending_centre_.reset();
        return;
    }
    --pending.corrections_left;
    // The size goes with the move: a later configure may have taken the asked one back.
    gdk_window_move_resize(gdk_window, origin->x, origin->y, pending.size.width,
                           pending.size.height);
}

// Dropping the pending centre keeps a later configure from pulling the window back to the centre.
Status WebViewWindow::set_position(Point position) {
    pending_centre_.reset();
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    // The position is in physical pixels; integer division by the scale makes it logical, so
    // 1201,600 at scale 2 becomes 600,300.
    move_frame({position.x / scale, position.y / scale});
    return ok_status();
}

// A shown window is moved alone: gtk_window_move() would send the size it has allocated now
// with the move, undoing a resize the window manager has not answered yet. A hidden one keeps
// the position for its next showing.
void WebViewWindow::move_frame(GdkPoint origin) {
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
    if (gdk_window != nullptr && gtk_widget_get_mapped(GTK_WIDGET(window_)) != 0) {
        gdk_window_move(gdk_window, origin.x, origin.y);
    } else {
        gtk_window_move(window_, origin.x, origin.y);
    }
}

// No monitor gives an empty optional rather than a failure.
Result<std::optional<Monitor>> WebViewWindow::current_monitor() {
    GdkMonitor* where = monitor();
    if (where == nullptr)
        return std::optional<Monitor>{};
    const int scale = gdk_monitor_get_scale_factor(where);
    GdkRectangle bounds;
    GdkRectangle work;
    gdk_monitor_get_geometry(where, &bounds);
    gdk_monitor_get_workarea(where, &work);
    // Each rectangle becomes its edges in physical pixels. Example: 0,0 at 1280×720 and scale 2
    // gives 0, 0, 2560, 1440.
    auto physical = [scale](const GdkRectangle& r) {
        return Rect{r.x * scale, r.y * scale, (r.x + r.width) * scale, (r.y + r.height) * scale};
    };
    const char* model = gdk_monitor_get_model(where);
    return std::optional<Monitor>(Monitor{model != nullptr ? model : "", physical(bounds),
                                          physical(work), static_cast<double>(scale)});
}

Result<double> WebViewWindow::scale_factor() {
    return static_cast<double>(gtk_widget_get_scale_factor(GTK_WIDGET(window_)));
}

// The theme setter's status is dropped, so this always reports success.
Status WebViewWindow::set_theme(Theme theme) {
    (void)set_prefer_dark_theme(theme == Theme::Dark);
    return ok_status();
}

// Backdrop materials do not exist here: the window keeps its ordinary background.
Status WebViewWindow::clear_effects() {
    return ok_status();
}
Status WebViewWindow::apply_effect(WindowEffect) {
    return ok_status();
}

// No callback is passed, so the script's result and any error it raises never reach the caller,
// and the status is always ok.
Status WebViewWindow::evaluate_script(std::string_view script) {
    const std::string text(script);
    webkit_web_view_evaluate_javascript(view_, text.c_str(), static_cast<gssize>(text.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
    return ok_status();
}

// Realizing gives the window an X11 window even before it is shown; under any other GDK backend
// there is no such handle, and this fails.
Result<WindowHandle> WebViewWindow::native_handle() {
    GtkWidget* widget = GTK_WIDGET(window_);
    gtk_widget_realize(widget);
    GdkWindow* gdk_window = gtk_widget_get_window(widget);
    if (gdk_window == nullptr || !GDK_IS_X11_WINDOW(gdk_window)) {
        return fail("The window has no X11 handle.");
    }
    return static_cast<WindowHandle>(GDK_WINDOW_XID(gdk_window));
}

}  // namespace tavrinel::platform::linux_host
