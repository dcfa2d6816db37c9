// The tray facility under a private Xvfb without a status-notifier host: the status-icon
// fallback is used, menu entries reach the handler by id, and bad menus are refused.
#include "platform/linux/gtk_tray.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "support/x11_session_environment.h"

namespace tavrinel::platform::linux_host {
namespace {

// Tray tests run in one shared X session with a private home, and GTK is initialised once when the
// session is added. Each test builds a fresh GtkTray whose folder lies under the session's runtime
// directory. Items are created first, then a menu that names them by id, then an icon that names
// the menu. activate_menu_item calls the handler directly, without clicking, and returns whether
// an enabled item was found.
const auto* const kSession =
    test::XSessionEnvironment::add({.private_home = true}, [] { gtk_init(nullptr, nullptr); });

class TrayTest : public ::testing::Test {
  protected:
    GtkTray tray_{kSession->session().home()->runtime_dir() / "tray"};
};

TEST_F(TrayTest, MenuEntriesReachTheHandlerById) {
    for (const char* id : {"open-quick", "open-full", "hide-window", "quit-app"}) {
        // The third field marks the item enabled, and the item gets a readable label built from
        // its id.
        ASSERT_TRUE(tray_.create_menu_item({id, std::string("Entry ") + id, true}).ok());
    }
    ASSERT_TRUE(tray_.create_menu_item({"disabled", "Disabled", false}).ok());
    ASSERT_TRUE(
        tray_
            .create_menu("menu", {"open-quick", "open-full", "hide-window", "quit-app", "disabled"})
            .ok());
    std::vector<std::string> chosen;
    // 32 × 32 pixels at 4 bytes each gives 4096 bytes, all set to 200.
    RgbaImage icon{32, 32, std::vector<uint8_t>(32 * 32 * 4, 200)};
    ASSERT_TRUE(tray_
                    .create_icon({"tavrinel-tray", "menu", "Tavrinel", icon, false},
                                 [&](const std::string& id) { chosen.push_back(id); }, {})
                    .ok());
    // With no status-notifier host in this session, the tray falls back to the status icon.
    EXPECT_FALSE(tray_.uses_indicator());
    EXPECT_TRUE(tray_.activate_menu_item("quit-app"));
    EXPECT_TRUE(tray_.activate_menu_item("open-full"));
    // A disabled item and an unknown id both return false and never reach the handler, so chosen
    // holds only the two enabled picks, in order.
    EXPECT_FALSE(tray_.activate_menu_item("disabled"));
    EXPECT_FALSE(tray_.activate_menu_item("unknown"));
    EXPECT_EQ(chosen, (std::vector<std::string>{"quit-app", "open-full"}));
    // A second icon on the same tray is refused, even with a new id.
    EXPECT_FALSE(tray_.create_icon({"again", "menu", "", std::nullopt, false}, {}, {}).ok());
}

TEST_F(TrayTest, BadMenusAndItemsAreRefused) {
    ASSERT_TRUE(tray_.create_menu_item({"a", "A", true}).ok());
    // A duplicate item id and an empty id are refused. A menu may not name an unknown item, a menu
    // id may not be reused, and an icon may not name a menu that does not exist.
    EXPECT_FALSE(tray_.create_menu_item({"a", "again", true}).ok());
    EXPECT_FALSE(tray_.create_menu_item({"", "no id", true}).ok());
    EXPECT_FALSE(tray_.create_menu("menu", {"a", "missing"}).ok());
    ASSERT_TRUE(tray_.create_menu("menu", {"a"}).ok());
    EXPECT_FALSE(tray_.create_menu("menu", {"a"}).ok());
    EXPECT_FALSE(tray_.create_icon({"icon", "no-such-menu", "", std::nullopt, false}, {}, {}).ok());
}

}  // namespace
}  // namespace tavrinel::platform::linux_host
