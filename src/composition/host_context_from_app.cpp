// Mapping of the fixed application configuration onto the host's context: window settings are
// copied, the asset table and the permissions are reached through callbacks.
#include "composition/host_context_from_app.h"

#include "app/asset_protocol.h"
#include "app/page_permissions.h"

namespace tavrinel::composition {

using platform::RgbaImage;
using platform::linux_host::HostAsset;
using platform::linux_host::HostContext;
using platform::linux_host::HostWindowSpec;

// Text fields are converted to owned std::string. The asset lookup and the permission check become
// callbacks that the host calls later.
std::unique_ptr<HostContext> host_context_from_app(const app::GeneratedContext& context) {
    auto host = std::make_unique<HostContext>();
    host->product_name = std::string(context.config.product_name);
    host->version = std::string(context.package_info.version);
    const app::SemanticVersion& version = context.package_info.semantic_version;
    host->version_numbers = {version.major, version.minor, version.patch};
    for (const app::WindowConfig& window : context.config.windows) {
        // Windows with `create` unset are skipped, so the host gets only the others, in
        // configuration order.
        if (!window.create)
            continue;
        host->windows.push_back(HostWindowSpec{
            .label = std::string(window.label),
            .url = std::string(window.url),
            .title = std::string(window.title),
            .size = window.size,
            .min_size = window.min_size,
            .center = window.center,
            .visible = window.visible,
            .transparent = window.transparent,
            .decorations = window.decorations,
            .theme = window.theme,
        });
    }
    const app::WindowIcon& icon = context.default_window_icon;
    // The pixel bytes are copied into the image's own buffer.
    host->icon = RgbaImage{icon.width, icon.height, {icon.rgba.begin(), icon.rgba.end()}};
    // Only the pointer is captured, which is why `context.assets` must outlive the returned
    // context.
    const app::WebAssetTable* assets = context.assets;
    host->assets = [assets](std::string_view path) -> Result<HostAsset> {
        // Without a table, every request fails with "asset not found: " and the path.
        if (assets == nullptr)
            return fail("asset not found: " + std::string(path));
        // An error from serve_asset is returned as is; on success the body and MIME type are moved
        // into the HostAsset.
        TAVRINEL_TRY(app::ServedAsset served, app::serve_asset(*assets, path));
        return HostAsset{std::move(served.body), std::move(served.mime_type)};
    };
    // A copy is captured, so the permission check does not read `context` after this function
    // returns.
    const app::PagePermissions permissions = context.permissions;
    host->check_builtin = [permissions](std::string_view label, std::string_view command,
                                        std::string_view url) {
        return app::check_builtin_call(permissions, label, command, url);
    };
    return host;
}

}  // namespace tavrinel::composition
