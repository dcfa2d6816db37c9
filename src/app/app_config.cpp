// The fixed values of the application configuration. Every value lives in the program's
// read-only data; the context only points at it.
#include "app/app_config.h"

#include "app/program_version.h"
#include "app/window_icon.h"

namespace tavrinel::app {
namespace {

// The only window: fields not named keep WindowConfig's defaults, so it starts hidden, centered
// and transparent at 1020 by 680 with a 900 by 620 minimum.
constexpr std::array<WindowConfig, 1> kWindows = {{
    WindowConfig{
        .label = kMainWindowLabel,
        .url = "index.html",
        .title = "Tavrinel",
        .size = {1020, 680},
        .min_size = {900, 620},
    },
}};

constexpr std::array<std::string_view, 5> kBundleIcons = {"icons/32x32.png", "icons/128x128.png",
                                                          "icons/128x128@2x.png", "icons/icon.icns",
                                                          "icons/icon.ico"};

}  // namespace

// Linear search over config.windows returning the first label match; for a context from
// create_generated_context the pointer refers into kWindows, so "main" finds that entry and any
// other label gives nullptr.
const WindowConfig* GeneratedContext::window(std::string_view label) const {
    for (const WindowConfig& window : config.windows) {
        if (window.label == label)
            return &window;
    }
    return nullptr;
}

// Every field is fixed; only the asset table differs between calls.
GeneratedContext create_generated_context(const WebAssetTable& assets) {
    GeneratedContext context;
    context.config = AppConfig{
        .product_name = kProductName,
        .version = kProgramVersion,
        .identifier = kAppIdentifier,
        .windows = kWindows,
        .content_security_policy = std::nullopt,
        .inject_global_page_object = false,
        .dev_url = "http://localhost:1420",
        .frontend_dist = "../dist",
        .bundle_icons = kBundleIcons,
    };
    // Only the address is stored, so the table must outlive the returned context.
    context.assets = &assets;
    context.default_window_icon = default_window_icon();
    // The numeric version parts come from the program version constants; pre-release and build
    // stay empty.
    context.package_info = PackageInfo{
        .name = "Tavrinel",
        .semantic_version =
            {kProgramVersionMajor, kProgramVersionMinor, kProgramVersionPatch, {}, {}},
        .version = kProgramVersion,
        .authors = "Marrowdyne",
        .description =
            "Persistent Windows clipboard history with tray access, search, preview, and restore.",
        .package_name = "tavrinel",
    };
    context.permissions = default_page_permissions();
    return context;
}

}  // namespace tavrinel::app
