// The app origin of the embedded page: a custom scheme with a host that is not "localhost", so
// no network socket is ever involved. The bridge answers only pages of this origin.
#pragma once

#include <string>
#include <string_view>

namespace tavrinel::platform::page_bridge {

inline constexpr std::string_view kAppScheme = "tavrinel";
inline constexpr std::string_view kAppOrigin = "tavrinel://app";

// True for "tavrinel://app" and every address below "tavrinel://app/".
inline bool is_app_origin_uri(std::string_view uri) {
    if (!uri.starts_with(kAppOrigin))
        return false;
    const std::string_view rest = uri.substr(kAppOrigin.size());
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

// The address of an app-relative page ("index.html" gives "tavrinel://app/index.html").
inline std::string app_url(std::string_view relative) {
    while (relative.starts_with('/'))
        relative.remove_prefix(1);
    return std::string(kAppOrigin) + "/" + std::string(relative);
}

}  // namespace tavrinel::platform::page_bridge
