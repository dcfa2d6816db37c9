// The allow-list of built-in operations granted to the window "main" and its address scope.
// Every built-in call from the page passes check_builtin_call before the host runs it.
#include "app/page_permissions.h"

#include <array>

namespace tavrinel::app {
namespace {

// The window pattern of every entry. It has no '*', so matches_wildcard grants these operations
// only to the window labelled exactly main.
constexpr std::string_view kMain = "main";

// check_builtin_call scans this from front to back, and any matching entry grants the call, so the
// order of entries does not change the outcome.
constexpr std::array<PermissionEntry, 102> kAllowed = {{
    // application (8)
    {"app", "name", kMain},
    {"app", "identifier", kMain},
    {"app", "version", kMain},
    {"app", "bundle_type", kMain},
    {"app", "host_version", kMain},
    {"app", "set_app_theme", kMain},
    {"app", "register_listener", kMain},
    {"app", "remove_listener", kMain},
    // dialogs (5)
    {"dialog", "ask", kMain},
    {"dialog", "confirm", kMain},
    {"dialog", "message", kMain},
    {"dialog", "open", kMain},
    {"dialog", "save", kMain},
    // events (4)
    {"event", "emit", kMain},
    {"event", "emit_to", kMain},
    {"event", "listen", kMain},
    {"event", "unlisten", kMain},
    // images (5)
    {"image", "new", kMain},
    {"image", "from_bytes", kMain},
    {"image", "from_path", kMain},
    {"image", "rgba", kMain},
    {"image", "size", kMain},
    // menus (22)
    {"menu", "new", kMain},
    {"menu", "new_item", kMain},
    {"menu", "new_submenu", kMain},
    {"menu", "append", kMain},
    {"menu", "prepend", kMain},
    {"menu", "insert", kMain},
    {"menu", "remove", kMain},
    {"menu", "remove_at", kMain},
    {"menu", "items", kMain},
    {"menu", "get", kMain},
    {"menu", "text", kMain},
    {"menu", "set_text", kMain},
    {"menu", "set_icon", kMain},
    {"menu", "set_accelerator", kMain},
    {"menu", "is_checked", kMain},
    {"menu", "set_checked", kMain},
    {"menu", "is_enabled", kMain},
    {"menu", "set_enabled", kMain},
    {"menu", "popup", kMain},
    {"menu", "set_as_app_menu", kMain},
    {"menu", "set_as_window_menu", kMain},
    {"menu", "set_as_help_menu", kMain},
    // link opener (2)
    {"opener", "open_url", kMain},
    {"opener", "reveal_item_in_dir", kMain},
    // paths (8)
    {"path", "basename", kMain},
    {"path", "dirname", kMain},
    {"path", "extname", kMain},
    {"path", "is_absolute", kMain},
    {"path", "join", kMain},
    {"path", "normalize", kMain},
    {"path", "resolve", kMain},
    {"path", "resolve_directory", kMain},
    // resources (1)
    {"resources", "close", kMain},
    // tray (11)
    {"tray", "new", kMain},
    {"tray", "get_by_id", kMain},
    {"tray", "remove_by_id", kMain},
    {"tray", "set_icon", kMain},
    {"tray", "set_icon_as_template", kMain},
    {"tray", "set_menu", kMain},
    {"tray", "set_title", kMain},
    {"tray", "set_tooltip", kMain},
    {"tray", "set_visible", kMain},
    {"tray", "set_show_menu_on_left_click", kMain},
    {"tray", "set_temp_dir_path", kMain},
    // web views (4)
    {"webview", "get_all_webviews", kMain},
    {"webview", "webview_position", kMain},
    {"webview", "webview_size", kMain},
    {"webview", "toggle_devtools", kMain},
    // windows (32): queries, then the granted actions
    {"window", "available_monitors", kMain},
    {"window", "current_monitor", kMain},
    {"window", "monitor_from_point", kMain},
    {"window", "primary_monitor", kMain},
    {"window", "cursor_position", kMain},
    {"window", "get_all_windows", kMain},
    {"window", "inner_position", kMain},
    {"window", "outer_position", kMain},
    {"window", "inner_size", kMain},
    {"window", "outer_size", kMain},
    {"window", "scale_factor", kMain},
    {"window", "theme", kMain},
    {"window", "title", kMain},
    {"window", "is_visible", kMain},
    {"window", "is_focused", kMain},
    {"window", "is_minimized", kMain},
    {"window", "is_maximized", kMain},
    {"window", "is_fullscreen", kMain},
    {"window", "is_decorated", kMain},
    {"window", "is_resizable", kMain},
    {"window", "is_closable", kMain},
    {"window", "is_minimizable", kMain},
    {"window", "is_maximizable", kMain},
    {"window", "is_enabled", kMain},
    {"window", "is_always_on_top", kMain},
    {"window", "hide", kMain},
    {"window", "show", kMain},
    {"window", "set_focus", kMain},
    {"window", "unminimize", kMain},
    {"window", "set_theme", kMain},
    {"window", "start_dragging", kMain},
    {"window", "toggle_maximize", kMain},
}};

constexpr std::array<std::string_view, 4> kOpenUrlScope = {"mailto:*", "tel:*", "http://*",
                                                           "https://*"};

// The one command whose address argument is also checked against kOpenUrlScope.
constexpr std::string_view kOpenUrl = "builtin:opener.open_url";

// Tests for exactly the facility, a dot and the operation, without building the joined string.
bool grants(const PermissionEntry& entry, std::string_view operation_name,
            std::string_view window_label) {
    const std::string_view facility = entry.facility;
    // The length test keeps a longer name from matching through its prefix and suffix alone:
    // "menu.set_text" starts with "menu", has '.' at index 4 and ends with "text", yet it is 13
    // characters long against 4 + 1 + 4 = 9 for menu.text.
    return operation_name.size() == facility.size() + 1 + entry.operation.size() &&
           operation_name.starts_with(facility) && operation_name[facility.size()] == '.' &&
           operation_name.ends_with(entry.operation) &&
           matches_wildcard(entry.window_pattern, window_label);
}

}  // namespace

PagePermissions default_page_permissions() {
    return PagePermissions{kAllowed, kOpenUrlScope};
}

bool is_builtin_command(std::string_view command) {
    return command.starts_with(kBuiltinPrefix);
}

// A greedy match that remembers the last '*' seen. On a mismatch, that star swallows one more
// character of text and the match resumes right after it; if no star has been seen, a mismatch
// fails.
bool matches_wildcard(std::string_view pattern, std::string_view text) {
    size_t p = 0;
    size_t t = 0;
    size_t star = std::string_view::npos;
    size_t resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            // Example: "a*c" against "abbc". The star first swallows nothing, then 'c' fails
            // against 'b' twice while resume moves to 2 and then 3, and 'c' finally meets 'c', so
            // the match succeeds.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over once the text is used up match an empty run, so "tel:*" accepts "tel:". An
    // empty pattern accepts only empty text.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::string builtin_refusal_text(std::string_view command) {
    return std::string(command) + " not allowed: the page permissions do not grant it";
}

std::string url_scope_refusal_text(std::string_view url) {
    return std::string(kOpenUrl) + " not allowed for \"" + std::string(url) +
           "\": the address is outside the allowed scope";
}

Status check_builtin_call(const PagePermissions& permissions, std::string_view window_label,
                          std::string_view command, std::string_view url) {
    // A command without the builtin: prefix gets the same refusal text as an operation that is not
    // granted.
    if (!is_builtin_command(command))
        return fail(builtin_refusal_text(command));
    // What remains is facility.operation, which grants compares against each entry.
    const std::string_view operation_name = command.substr(kBuiltinPrefix.size());
    bool granted = false;
    for (const PermissionEntry& entry : permissions.allowed) {
        if (grants(entry, operation_name, window_label)) {
            granted = true;
            break;
        }
    }
    if (!granted)
        return fail(builtin_refusal_text(command));
    // Only the exact open_url command reaches the scope check, and url is not read for any other
    // granted operation. An empty url matches none of the four patterns, since each begins with a
    // literal character, so it is refused.
    if (command == kOpenUrl) {
        for (std::string_view pattern : permissions.open_url_scope) {
            if (matches_wildcard(pattern, url))
                return ok_status();
        }
        return fail(url_scope_refusal_text(url));
    }
    return ok_status();
}

}  // namespace tavrinel::app
