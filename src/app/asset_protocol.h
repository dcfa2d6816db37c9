// Serving the embedded page: the path fallbacks that answer any app path with the shell, and the
// response type that follows a file's extension.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/web_asset_table.h"
#include "common/result.h"

namespace tavrinel::app {

struct ServedAsset {
    std::vector<unsigned char> body;
    std::string mime_type;
};

// The response type for a path, from its extension ("application/octet-stream" when unknown).
std::string_view mime_type_for_path(std::string_view path);

// Answers one request path: "" means "index.html"; a missing path is tried with ".html", then
// with "/index.html", then the shell itself. Fails with "asset not found: <path>" when even the
// shell is missing, or with the decoder's error for a damaged file.
Result<ServedAsset> serve_asset(const WebAssetTable& table, std::string_view path);

}  // namespace tavrinel::app
