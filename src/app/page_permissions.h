// The allow-list of built-in operations the page of the window "main" may call, and the check
// every built-in call goes through before it runs.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tavrinel::app {

// Built-in operations are addressed as "builtin:<facility>.<operation>".
inline constexpr std::string_view kBuiltinPrefix = "builtin:";

// One granted operation: its facility, its name, and the windows it is granted to.
struct PermissionEntry {
    std::string_view facility;
    std::string_view operation;
    std::string_view window_pattern;
};

// The resolved grants: the allow-list and the link opener's address scope.
struct PagePermissions {
    std::span<const PermissionEntry> allowed;
    std::span<const std::string_view> open_url_scope;
};

// The grants fixed at build time (102 operations, all for the window "main").
PagePermissions default_page_permissions();

// True when `command` names a built-in operation rather than one of the program's commands.
bool is_builtin_command(std::string_view command);

// Matches `text` against a pattern in which '*' stands for any run of characters.
bool matches_wildcard(std::string_view pattern, std::string_view text);

// The check for one built-in call from the page of `window_label`. `url` is the address argument
// of "builtin:opener.open_url" (ignored for other operations). Fails with the refusal text for an
// operation outside the list or an address outside the scope.
Status check_builtin_call(const PagePermissions& permissions, std::string_view window_label,
                          std::string_view command, std::string_view url = {});

// The refusal text for a built-in call that the permissions do not grant.
std::string builtin_refusal_text(std::string_view command);

// The refusal text for an address outside the link opener's scope.
std::string url_scope_refusal_text(std::string_view url);

}  // namespace tavrinel::app
