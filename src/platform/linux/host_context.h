// What the Linux desktop host needs from the application context: identity, the windows to
// create, the embedded page and the check for built-in operations. Filled by the program's entry.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "platform/api/app.h"
#include "platform/api/geometry.h"
#include "platform/api/window.h"
#include "platform/page_bridge/builtin_gate.h"

namespace tavrinel::platform::linux_host {

struct HostWindowSpec {
    std::string label;
    std::string url;  // app-relative ("index.html")
    std::string title;
    LogicalSize size;
    LogicalSize min_size;
    bool center = true;
    bool visible = false;
    bool transparent = false;
    bool decorations = true;
    Theme theme = Theme::Light;
};

struct HostAsset {
    std::vector<unsigned char> body;
    std::string mime_type;
};

// Answers one request path of the app origin, or fails with the text the request fails with.
using AssetResolver = std::function<Result<HostAsset>(std::string_view path)>;
using page_bridge::BuiltinGate;

class HostContext : public AppContext {
  public:
    std::string product_name;
    std::string version;
    // The same version as numbers: major, minor, patch.
    std::array<std::uint64_t, 3> version_numbers{};
    std::vector<HostWindowSpec> windows;
    RgbaImage icon;
    AssetResolver assets;
    BuiltinGate check_builtin;
};

}  // namespace tavrinel::platform::linux_host
