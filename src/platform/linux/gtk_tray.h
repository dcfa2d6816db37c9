// The notification-area icon with its menu: an Ayatana AppIndicator when a status-notifier host
// is on the session bus, else a GtkStatusIcon, which also reports clicks on the icon.
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/api/tray.h"

namespace tavrinel::platform::linux_host {

class GtkTray : public Tray {
  public:
    // `icon_folder` holds the icon file an indicator needs (a private folder of the program).
    explicit GtkTray(std::filesystem::path icon_folder) : icon_folder_(std::move(icon_folder)) {}
    ~GtkTray() override;
    GtkTray(const GtkTray&) = delete;
    GtkTray& operator=(const GtkTray&) = delete;

    Status create_menu_item(const TrayMenuItem& item) override;
    Status create_menu(const std::string& menu_id,
                       const std::vector<std::string>& item_ids) override;
    Status create_icon(const TrayIconSpec& spec, TrayMenuHandler on_menu,
                       TrayIconHandler on_icon) override;

    // Whether the icon is shown as an indicator (false: a status icon, or no icon yet).
    bool uses_indicator() const { return indicator_ != nullptr; }
    // Activates the menu entry `item_id` of the shown icon, as a click on it would.
    bool activate_menu_item(const std::string& item_id);

  private:
    struct MenuEntry {
        std::string id;
        GtkWidget* widget;
    };
    static gboolean on_button(GtkStatusIcon*, GdkEventButton* event, gpointer self);
    static void on_popup(GtkStatusIcon*, guint button, guint time, gpointer self);
    static void on_item(GtkMenuItem* item, gpointer self);

    std::filesystem::path icon_folder_;
    std::map<std::string, TrayMenuItem> items_;
    std::map<std::string, std::vector<std::string>> menus_;
    TrayMenuHandler on_menu_;
    TrayIconHandler on_icon_;
    GtkWidget* menu_ = nullptr;
    std::vector<MenuEntry> entries_;
    GObject* indicator_ = nullptr;
    GtkStatusIcon* status_icon_ = nullptr;
};

}  // namespace tavrinel::platform::linux_host
