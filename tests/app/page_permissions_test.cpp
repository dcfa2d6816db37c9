// Tests of the page's allow-list: granted and refused built-in operations, the link opener's
// address scope and the wildcard match behind both.
#include "app/page_permissions.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace tavrinel::app {
namespace {

// Counts allowed entries per facility. It also checks that every entry is bound to window "main"
// and that no facility.operation pair appears twice. The expected counts add up to 102 entries.
TEST(PagePermissionsTest, ElevenFacilitiesWithTheirCounts) {
    const PagePermissions permissions = default_page_permissions();
    std::map<std::string, int> counts;
    std::set<std::string> names;
    for (const PermissionEntry& entry : permissions.allowed) {
        // operator[] starts a facility that has not been seen yet at zero.
        ++counts[std::string(entry.facility)];
        EXPECT_EQ(entry.window_pattern, "main");
        // The second member of insert's result is false when the name is already in the set, which
        // flags the duplicate.
        EXPECT_TRUE(
            names.insert(std::string(entry.facility) + "." + std::string(entry.operation)).second)
            << "duplicate " << entry.facility << "." << entry.operation;
    }
    const std::map<std::string, int> expected = {
        {"app", 8},  {"dialog", 5},    {"event", 4}, {"image", 5},   {"menu", 22},  {"opener", 2},
        {"path", 8}, {"resources", 1}, {"tray", 11}, {"webview", 4}, {"window", 32}};
    // Map equality also fails on a facility that is missing or extra, not only on a wrong count.
    EXPECT_EQ(counts, expected);
}

TEST(PagePermissionsTest, OperationsThePageUsesAreGranted) {
    const PagePermissions permissions = default_page_permissions();
    // Each name has the form builtin:<facility>.<operation> and is checked for window "main".
    for (const char* command :
         {"builtin:event.listen", "builtin:event.unlisten", "builtin:app.version",
          "builtin:window.is_visible", "builtin:window.hide", "builtin:window.start_dragging",
          "builtin:window.toggle_maximize", "builtin:dialog.ask", "builtin:dialog.message",
          "builtin:dialog.confirm", "builtin:dialog.save", "builtin:dialog.open",
          "builtin:opener.reveal_item_in_dir"}) {
        EXPECT_TRUE(check_builtin_call(permissions, "main", command).ok()) << command;
    }
}

TEST(PagePermissionsTest, EverythingElseIsRefusedWithTheRefusalText) {
    const PagePermissions permissions = default_page_permissions();
    // Besides operations that are simply not granted, the list holds malformed names: no
    // operation, an empty facility, and names that extend a granted one by one character ("hidex",
    // "windowx"). These show that matching is exact and not by prefix. The list ends with a
    // program command that has no builtin prefix.
    for (const char* command : {"builtin:window.close",
                                "builtin:window.destroy",
                                "builtin:window.minimize",
                                "builtin:window.maximize",
                                "builtin:window.set_size",
                                "builtin:window.set_position",
                                "builtin:window.set_decorations",
                                "builtin:window.set_always_on_top",
                                "builtin:window.set_skip_taskbar",
                                "builtin:window.set_title",
                                "builtin:window.start_resize_dragging",
                                "builtin:webview.set_webview_size",
                                "builtin:opener.open_path",
                                "builtin:app.app_show",
                                "builtin:app.app_hide",
                                "builtin:app.default_window_icon",
                                "builtin:global_shortcut.register",
                                "builtin:autostart.enable",
                                "builtin:window",
                                "builtin:",
                                "builtin:.hide",
                                "builtin:window.hidex",
                                "builtin:windowx.hide",
                                "get_backend_status"}) {
        const Status result = check_builtin_call(permissions, "main", command);
        ASSERT_FALSE(result.ok()) << command;
        // Every refusal carries the same text that builtin_refusal_text builds from the command.
        EXPECT_EQ(result.error(), builtin_refusal_text(command));
    }
}

// A granted operation asked for from a window other than "main" is refused with the same text as a
// command that is not granted at all.
TEST(PagePermissionsTest, GrantsHoldOnlyForTheMainWindow) {
    const Status result =
        check_builtin_call(default_page_permissions(), "other", "builtin:window.hide");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), builtin_refusal_text("builtin:window.hide"));
}

// The URL is passed as the fourth argument to open_url. These cases show that the scope is
// case-sensitive ("HTTPS" is refused) and anchored at the first character (a leading space is
// refused). They also show that "https:" with one slash is refused, while a bare "mailto:" is
// allowed.
TEST(PagePermissionsTest, OpenUrlScope) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://example.org/page?q=1", true},
        {"http://example.org", true},
        {"mailto:someone@example.org", true},
        {"tel:+15550100", true},
        {"mailto:", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"https:/missing-slash", false},
        {"HTTPS://example.org", false},
        {" https://example.org", false},
        {"", false},
    };
    const PagePermissions permissions = default_page_permissions();
    for (const Case& c : cases) {
        const Status result =
            check_builtin_call(permissions, "main", "builtin:opener.open_url", c.url);
        EXPECT_EQ(result.ok(), c.allowed) << c.url;
        // The refusal text is compared only when the refusal was expected; a wrong ok() result has
        // already failed the line above.
        if (!c.allowed && !result.ok()) {
            EXPECT_EQ(result.error(), url_scope_refusal_text(c.url));
        }
    }
}

// In these cases '*' matches any run of characters, including an empty one, and a run of stars
// acts as one star. The order of literals is kept, so "a*b*c" does not match "acb". Matching
// covers the whole text, so "abc" does not match "abcd", and an empty pattern matches only empty
// text.
TEST(PagePermissionsTest, WildcardMatching) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"*", "", true},        {"*", "anything", true}, {"a*", "a", true},
        {"a*c", "abbbc", true}, {"a*c", "abbb", false},  {"*b*", "aaabaaa", true},
        {"abc", "abc", true},   {"abc", "abcd", false},  {"a*b*c", "acb", false},
        {"", "", true},         {"", "x", false},        {"**x", "yyx", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matches_wildcard(c.pattern, c.text), c.matches) << c.pattern << " " << c.text;
    }
}

// A name without the builtin: prefix is a program command and is never a builtin.
TEST(PagePermissionsTest, ProgramCommandsAreNotBuiltins) {
    EXPECT_FALSE(is_builtin_command("get_backend_status"));
    EXPECT_FALSE(is_builtin_command("list_clips"));
    EXPECT_TRUE(is_builtin_command("builtin:window.hide"));
}

}  // namespace
}  // namespace tavrinel::app
