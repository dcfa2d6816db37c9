// WebKit context set-up: the app-origin scheme handler, page scripts for app-origin pages only,
// and the automation hooks that hand the window "main" to a WebDriver session.
#include "platform/linux/web_context.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/page_bridge/app_origin.h"
#include "platform/page_bridge/page_scripts.h"

namespace tavrinel::platform::linux_host {
namespace {

using page_bridge::is_app_origin_uri;
using page_bridge::kAppScheme;

// Web-process memory limit in MiB; the thresholds are fractions of it.
constexpr unsigned kMemoryLimitMiB = 160;
// The script message handler the page's bridge posts to.
constexpr std::string_view kBridgeHandlerName = "tavrinel";

// The bridge's channel: the handler is looked up once, when the bridge is installed.
std::string bridge_channel() {
    return "() => { const handler = window.webkit.messageHandlers[" +
           page_bridge::js_string_literal(kBridgeHandlerName) +
           "]; return (message) => handler.postMessage(message); }";
}

// WebKitGTK hands a key press that the page left unhandled back to GTK, and lets the next key
// press go to GTK instead of the page. When the window was hidden in between (the shortcut's own
// Ctrl or Alt reached the page, then the shortcut hid the window), GTK drops the returned press,
// and the first key typed after the next showing was lost. A modifier alone does nothing in the
// page, so it is marked handled and never handed back.
constexpr const char* kModifierKeysScript =
    "(() => { const modifiers = new Set(['Control', 'Alt', 'Shift', 'Meta', 'Super', 'OS']);"
    " window.addEventListener('keydown', (event) => {"
    " if (modifiers.has(event.key)) event.preventDefault(); }, true); })();";

GQuark asset_error_quark() {
    return g_quark_from_static_string("tavrinel-asset-error");
}

void add_script(WebKitUserContentManager* manager, const std::string& source) {
    const std::string app_pages = std::string(page_bridge::kAppOrigin) + "/*";
    const char* const allow_list[] = {app_pages.c_str(), nullptr};
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
}

void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    G_GNUC_END_IGNORE_DEPRECATIONS
    char* json = jsc_value_to_json(value, 0);
    if (json == nullptr)
        return;
    std::string text(json);
    g_free(json);
    (*static_cast<std::function<void(std::string)>*>(data))(std::move(text));
}

// The first DRM render node, or "/dev/null" when the machine has none.
std::string first_render_node() {
    std::error_code error;
    std::vector<std::string> nodes;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0)
            nodes.push_back(entry.path().string());
    }
    std::sort(nodes.begin(), nodes.end());
    return nodes.empty() ? std::string("/dev/null") : nodes.front();
}

// Environment read by WebKit and its web process when the first context starts; a value the
// user set is kept. Painting goes to the window without the GPU-buffer path. That path is the
// only user of the render device; naming it keeps WebKit from starting a GL driver in this
// process just to look it up (about 20 MiB). (Turning the script JIT off saves a few MiB more
// but slows the list's refreshes; it stays on.) WebKit's memory-pressure monitors read /proc
// about once a second even while the window is hidden, most of the program's idle CPU; the
// page is small, so they stay off.
void set_lean_web_process_defaults() {
    g_setenv("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1", FALSE);
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    if (std::strcmp(g_getenv("WEBKIT_DISABLE_DMABUF_RENDERER"), "0") != 0)
        g_setenv("WEBKIT_WEB_RENDER_DEVICE_FILE", first_render_node().c_str(), FALSE);
}

}  // namespace

Result<std::unique_ptr<WebContext>> WebContext::create(const WebContextOptions& options,
                                                       AssetResolver assets) {
    std::unique_ptr<WebContext> self(new WebContext(options, std::move(assets)));
    set_lean_web_process_defaults();

    WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(pressure, kMemoryLimitMiB);
    webkit_memory_pressure_settings_set_conservative_threshold(pressure, 0.33);
    webkit_memory_pressure_settings_set_strict_threshold(pressure, 0.5);
    webkit_website_data_manager_set_memory_pressure_settings(pressure);

    WebKitWebsiteDataManager* data_manager = nullptr;
    if (options.storage_folder) {
        const std::string data = (*options.storage_folder / "data").string();
        const std::string cache = (*options.storage_folder / "cache").string();
        data_manager = webkit_website_data_manager_new(
            "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    } else {
        data_manager = webkit_website_data_manager_new_ephemeral();
    }
    self->context_ = WEBKIT_WEB_CONTEXT(
        g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data_manager,
                     "memory-pressure-settings", pressure, nullptr));
    g_object_unref(data_manager);
    webkit_memory_pressure_settings_free(pressure);
    if (self->context_ == nullptr)
        return fail("Failed to create the web view context.");

    webkit_web_context_set_cache_model(self->context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(self->context_);
    const std::string scheme(kAppScheme);
    webkit_web_context_register_uri_scheme(self->context_, scheme.c_str(), on_scheme_request,
                                           self.get(), nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

    if (options.automation) {
        webkit_web_context_set_automation_allowed(self->context_, TRUE);
        g_signal_connect(self->context_, "automation-started", G_CALLBACK(on_automation_started),
                         self.get());
    }
    return self;
}

WebContext::~WebContext() {
    if (context_ != nullptr) {
        g_signal_handlers_disconnect_by_data(context_, this);
        g_object_unref(context_);
    }
}

WebKitUserContentManager* WebContext::create_content_manager(
    const std::string& window_label, std::function<void(std::string)> on_message) {
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    for (const std::string& script :
         page_bridge::document_start_scripts(window_label, bridge_channel()))
        add_script(manager, script);
    add_script(manager, kModifierKeysScript);
    const std::string name(kBridgeHandlerName);
    webkit_user_content_manager_register_script_message_handler(manager, name.c_str());
    message_callbacks_.push_back(
        std::make_unique<std::function<void(std::string)>>(std::move(on_message)));
    const std::string signal = "script-message-received::" + name;
    g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_script_message),
                     message_callbacks_.back().get());
    return manager;
}

void WebContext::on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* self = static_cast<WebContext*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const char* raw_path = webkit_uri_scheme_request_get_path(request);
    std::string path = raw_path != nullptr ? raw_path : "";
    if (char* decoded = g_uri_unescape_string(path.c_str(), nullptr); decoded != nullptr) {
        path = decoded;
        g_free(decoded);
    }
    Result<HostAsset> asset = fail("asset not found: " + path);
    if (uri != nullptr && is_app_origin_uri(uri) && self->assets_)
        asset = self->assets_(path);
    if (!asset.ok()) {
        GError* error = g_error_new_literal(asset_error_quark(), 1, asset.error().c_str());
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    std::vector<unsigned char>* body = new std::vector<unsigned char>(std::move(asset->body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(),
        [](gpointer owned) { delete static_cast<std::vector<unsigned char>*>(owned); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_content_type(response, asset->mime_type.c_str());
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", asset->mime_type.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

void WebContext::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                       gpointer data) {
    auto* self = static_cast<WebContext*>(data);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, self->options_.product_name.c_str());
    const auto& [major_number, minor_number, patch_number] = self->options_.version_numbers;
    webkit_application_info_set_version(info, major_number, minor_number, patch_number);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), self);
}

WebKitWebView* WebContext::on_automation_create_view(WebKitAutomationSession*, gpointer data) {
    auto* self = static_cast<WebContext*>(data);
    return self->automation_view_ ? self->automation_view_() : nullptr;
}

}  // namespace tavrinel::platform::linux_host
