// The window "main" on Linux: a GtkWindow holding one WebKitWebView on the app origin. Pages of
// other origins are refused; web links leaving the app go to the delegate instead.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/api/window.h"
#include "platform/linux/host_context.h"
#include "platform/linux/tooltip_requery.h"
#include "platform/linux/web_context.h"

namespace tavrinel::platform::linux_host {

class WebViewWindow;

// Receives what a window reports; all calls arrive on the main thread.
class WindowDelegate {
  public:
    virtual ~WindowDelegate() = default;
    // A message the page posted to the bridge, as JSON text, with the address of the page
    // shown when it arrived (the bridge decides whether that page is answered).
    virtual void on_page_message(WebViewWindow& window, std::string page_uri,
                                 std::string message_json) = 0;
    virtual void on_window_event(WebViewWindow& window, WindowEvent& event) = 0;
    // A link click that would leave the app origin; the navigation itself was refused.
    virtual void on_external_link(WebViewWindow& window, std::string url) = 0;
};

class WebViewWindow : public Window {
  public:
    // Creates the window invisible (unless its configuration says visible); its page is
    // loaded by load_page().
    static Result<std::unique_ptr<WebViewWindow>> create(const HostWindowSpec& spec,
                                                         WebContext& web_context,
                                                         WindowDelegate& delegate,
                                                         const RgbaImage& icon);
    ~WebViewWindow() override;
    WebViewWindow(const WebViewWindow&) = delete;
    WebViewWindow& operator=(const WebViewWindow&) = delete;

    // Starts loading the configured page.
    void load_page();

    GtkWindow* gtk_window() const { return window_; }
    WebKitWebView* web_view() const { return view_; }
    // Whether the window got an alpha visual from a compositing screen.
    bool is_transparent() const { return transparent_; }

    // --- Window ---
    std::string label() const override { return label_; }
    Result<bool> is_visible() override;
    Result<bool> is_minimized() override;
    Status show() override;
    Status hide() override;
    Status unminimize() override;
    Status set_focus() override;
    Status set_decorations(bool on) override;
    Status set_always_on_top(bool on) override;
    Status set_skip_taskbar(bool skip) override;
    Status set_min_size(LogicalSize size) override;
    Status set_size(LogicalSize size) override;
    Status center() override;
    Status set_position(Point position) override;
    Result<std::optional<Monitor>> current_monitor() override;
    Result<double> scale_factor() override;
    Status set_theme(Theme theme) override;
    Status clear_effects() override;
    Status apply_effect(WindowEffect effect) override;
    Status start_dragging() override;
    Status toggle_maximize() override;
    std::string page_uri() const override;
    Status evaluate_script(std::string_view script) override;
    Result<WindowHandle> native_handle() override;

  private:
    // Logical widths of the window manager's frame around the window; zero without one.
    struct FrameExtents {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
        // False while the window manager has not yet told the frame of this window.
        bool known = false;
    };
    // Logical size of the window without its frame.
    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };
    // A centring whose size or frame the window manager has still to apply.
    struct PendingCentre {
        Size size;
        int corrections_left = 0;
        // Whether a configure has shown `size` yet.
        bool size_reached = false;
    };

    WebViewWindow(std::string label, WindowDelegate& delegate)
        : label_(std::move(label)), delegate_(delegate) {}
    GdkMonitor* monitor() const;
    FrameExtents frame_extents() const;
    // Where the frame's top-left corner goes for a window of `size` inside `extents` to be
    // centred on its monitor's work area; none without a monitor.
    std::optional<GdkPoint> centred_origin(Size size, const FrameExtents& extents) const;
    // Puts the frame's top-left corner at `origin` (logical screen coordinates).
    void move_frame(GdkPoint origin);
    // Centres again, with the frame known now, once the window has the pending size.
    void finish_centring(Size size);

    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_configure(GtkWidget*, GdkEvent* event, gpointer self);
    static gboolean on_property(GtkWidget*, GdkEvent* event, gpointer self);
    static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer self);

    std::string label_;
    WindowDelegate& delegate_;
    GtkWindow* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    bool transparent_ = false;
    std::string url_;
    // The size set_size() asked for while the window manager has not yet applied it.
    std::optional<Size> asked_size_;
    // Set by set_decorations() when the frame changes until the next configure.
    bool frame_changing_ = false;
    std::optional<PendingCentre> pending_centre_;
    std::unique_ptr<TooltipRequery> tooltip_requery_;
};

}  // namespace tavrinel::platform::linux_host
