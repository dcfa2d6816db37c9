// The one WebKit context of the program: lean cache and memory settings, storage inside the data
// folder, the app-origin scheme served from the embedded files, and automation when asked for.
#pragma once

#include <webkit2/webkit2.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/result.h"
#include "platform/linux/host_context.h"

namespace tavrinel::platform::linux_host {

struct WebContextOptions {
    // Where the page's local storage lives; none gives an ephemeral context.
    std::optional<std::filesystem::path> storage_folder;
    // Allows a WebDriver session to drive the window (the "--automation" launch).
    bool automation = false;
    std::string product_name;
    std::string version;
    // What an automation session reports as the application's version: major, minor, patch.
    std::array<std::uint64_t, 3> version_numbers{};
};

class WebContext {
  public:
    // `assets` answers every request of the app origin for as long as the context lives.
    static Result<std::unique_ptr<WebContext>> create(const WebContextOptions& options,
                                                      AssetResolver assets);
    ~WebContext();
    WebContext(const WebContext&) = delete;
    WebContext& operator=(const WebContext&) = delete;

    WebKitWebContext* context() const { return context_; }
    bool automation() const { return options_.automation; }

    // A content manager with the page scripts for `window_label` (app-origin pages only) and
    // the bridge's script message handler; `on_message` gets each posted message as JSON text.
    WebKitUserContentManager* create_content_manager(const std::string& window_label,
                                                     std::function<void(std::string)> on_message);

    // The view an automation session drives; set once the window "main" exists.
    void set_automation_view(std::function<WebKitWebView*()> view) {
        automation_view_ = std::move(view);
    }

  private:
    WebContext(WebContextOptions options, AssetResolver assets)
        : options_(std::move(options)), assets_(std::move(assets)) {}
    static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
    static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session,
                                      gpointer self);
    static WebKitWebView* on_automation_create_view(WebKitAutomationSession* session,
                                                    gpointer self);

    WebContextOptions options_;
    AssetResolver assets_;
    WebKitWebContext* context_ = nullptr;
    std::function<WebKitWebView*()> automation_view_;
    // Message callbacks owned here; the content managers' signals point into this list.
    std::vector<std::unique_ptr<std::function<void(std::string)>>> message_callbacks_;
};

}  // namespace tavrinel::platform::linux_host
