// The asset protocol's request rules: path fallbacks to the HTML shell and extension-based types.
// Every request decodes its file anew from the embedded table.
#include "app/asset_protocol.h"

#include <array>
#include <utility>

namespace tavrinel::app {
namespace {

// Table keys start with '/': "app.js" becomes "/app.js", while "/app.js" is kept as is.
std::string as_key(std::string path) {
    if (!path.starts_with('/'))
        path.insert(path.begin(), '/');
    return path;
}

// Extension of the last path segment after its last dot: "/a.b/c" gives "" and "x.tar.gz" gives
// "gz".
std::string_view extension_of(std::string_view path) {
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

}  // namespace

// Exact, case-sensitive match against the table by linear scan, so "PNG" falls back to the default
// type.
std::string_view mime_type_for_path(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kTypes = {{
        {"html", "text/html"},
        {"htm", "text/html"},
        {"css", "text/css"},
        {"js", "text/javascript"},
        {"mjs", "text/javascript"},
        {"json", "application/json"},
        {"map", "application/json"},
        {"svg", "image/svg+xml"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"ico", "image/vnd.microsoft.icon"},
        {"woff", "font/woff"},
        {"woff2", "font/woff2"},
        {"txt", "text/plain"},
        {"wasm", "application/wasm"},
    }};
    const std::string_view extension = extension_of(path);
    for (const auto& [known, type] : kTypes) {
        if (extension == known)
            return type;
    }
    return "application/octet-stream";
}

Result<ServedAsset> serve_asset(const WebAssetTable& table, std::string_view path) {
    const std::string requested = path.empty() ? std::string("index.html") : std::string(path);
    // For "settings" the keys are tried as "/settings", "/settings.html", "/settings/index.html",
    // then "/index.html".
    const std::array<std::string, 4> candidates = {as_key(requested), as_key(requested + ".html"),
                                                   as_key(requested + "/index.html"),
                                                   as_key("index.html")};
    for (const std::string& key : candidates) {
        const auto* entry = table.files.find(key);
        if (entry == nullptr)
            continue;
        // The first key present is decoded; a decode failure returns at once rather than trying
        // the later keys.
        TAVRINEL_TRY(auto body, brotli_decompress(entry->value));
        // The type follows the matched key, not the request: "settings" answered from
        // "/index.html" is sent as text/html.
        return ServedAsset{std::move(body), std::string(mime_type_for_path(key))};
    }
    // Reports the request path as given, so an empty request shows an empty name.
    return fail("asset not found: " + std::string(path));
}

}  // namespace tavrinel::app
