// The program's fixed application configuration: identity, the one window "main", the default
// window icon, the page permissions and the embedded web files, built by create_generated_context.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "app/page_permissions.h"
#include "app/web_asset_table.h"
#include "platform/api/geometry.h"
#include "platform/api/window.h"

namespace tavrinel::app {

struct SemanticVersion {
    uint64_t major = 0;
    uint64_t minor = 0;
    uint64_t patch = 0;
    std::string_view pre_release;
    std::string_view build;
};

// What the host exposes to the page about the program.
struct PackageInfo {
    std::string_view name;
    SemanticVersion semantic_version;
    std::string_view version;
    std::string_view authors;
    std::string_view description;
    std::string_view package_name;
};

// The settings of one window; only these are not the host's defaults for an unconfigured window.
struct WindowConfig {
    std::string_view label;
    std::string_view url;  // app-relative, served from the embedded files
    std::string_view title;
    bool create = true;
    platform::LogicalSize size;
    platform::LogicalSize min_size;
    bool center = true;
    bool visible = false;
    bool transparent = true;
    bool decorations = true;
    bool shadow = true;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool focus = true;
    bool fullscreen = false;
    bool maximized = false;
    bool always_on_top = false;
    bool skip_taskbar = false;
    bool drag_drop_enabled = true;
    bool incognito = false;
    bool zoom_hotkeys_enabled = false;
    platform::Theme theme = platform::Theme::Light;
};

// The default window icon: 32 by 32 pixels of 8-bit RGBA, owned by the program.
struct WindowIcon {
    uint32_t width = 0;
    uint32_t height = 0;
    std::span<const uint8_t> rgba;
};

struct AppConfig {
    std::string_view product_name;
    std::string_view version;
    std::string_view identifier;
    std::span<const WindowConfig> windows;
    // No content-security policy: pages are served without one.
    std::optional<std::string_view> content_security_policy;
    bool inject_global_page_object = false;
    // Build-time settings; the running program always serves the embedded files.
    std::string_view dev_url;
    std::string_view frontend_dist;
    std::span<const std::string_view> bundle_icons;
};

struct GeneratedContext {
    AppConfig config;
    const WebAssetTable* assets = nullptr;
    WindowIcon default_window_icon;
    PackageInfo package_info;
    PagePermissions permissions;

    // The window settings of `label`, or nullptr.
    const WindowConfig* window(std::string_view label) const;
};

inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kProductName = "Tavrinel";
// Names the per-user data folder, the single-instance guard and the autostart entry.
inline constexpr std::string_view kAppIdentifier = "com.marrowdyne.tavrinel";

// The complete, fixed context with `assets` as its asset source. Reads no file, environment or
// argument; `assets` must outlive the context.
GeneratedContext create_generated_context(const WebAssetTable& assets);

}  // namespace tavrinel::app
