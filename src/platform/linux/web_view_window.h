// The window "main" on Linux: a GtkWindow holding one WebKitWebView on the app origin. Pages of
// other origins are refused; web links leaving the app go to the delegate instead.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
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
    WebViewWindow(std::string label, WindowDelegate& delegate)
        : label_(std::move(label)), delegate_(delegate) {}
    GdkMonitor* monitor() const;

    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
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
    std::unique_ptr<TooltipRequery> tooltip_requery_;
};

}  // namespace tavrinel::platform::linux_host
