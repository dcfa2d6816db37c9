// Tray icon: the menu is a GtkMenu of the created items; an indicator takes the icon from a PNG
// file, a status icon from the pixels themselves.
#include "platform/linux/gtk_tray.h"

#include <libayatana-appindicator/app-indicator.h>
#include <sys/stat.h>

#include "platform/linux/gdk_pixbuf_image.h"
#include "platform/linux/posix_private_folder.h"
#include "platform/linux/session_bus.h"

namespace tavrinel::platform::linux_host {
namespace {

// Decides between the indicator and the status icon. It answers true only when a session bus is
// available and can be connected to, and the bus daemon reports an owner for the
// StatusNotifierWatcher name within 2000 ms. Any failure along the way answers false, which leads
// create_icon to the status-icon path.
bool status_notifier_host_present() {
    if (!session_bus_available())
        return false;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr)
        return false;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", "org.kde.StatusNotifierWatcher"),
        G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    // The bus reference is dropped before the reply is checked, so both the failing and the
    // succeeding path release it exactly once.
    g_object_unref(bus);
    if (reply == nullptr)
        return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned != FALSE;
}

}  // namespace

// The status icon is hidden before its reference is dropped. The menu is both destroyed and
// unreferenced: the unref balances the g_object_ref_sink in create_icon.
GtkTray::~GtkTray() {
    if (indicator_ != nullptr)
        g_object_unref(indicator_);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (status_icon_ != nullptr) {
        gtk_status_icon_set_visible(status_icon_, FALSE);
        g_object_unref(status_icon_);
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (menu_ != nullptr) {
        gtk_widget_destroy(menu_);
        g_object_unref(menu_);
    }
}

// Items are keyed by id. An empty id fails, and so does a repeated id; emplace leaves the earlier
// item as it was.
Status GtkTray::create_menu_item(const TrayMenuItem& item) {
    if (item.id.empty())
        return fail("A tray menu item needs an id.");
    if (!items_.emplace(item.id, item).second) {
        return fail("The tray menu item " + item.id + " exists already.");
    }
    return ok_status();
}

// Every listed item must already exist, so create_menu_item calls come first. An unknown id fails
// before anything is stored. The id list is kept as given, order and repeats included, and a
// second menu with the same id fails.
Status GtkTray::create_menu(const std::string& menu_id, const std::vector<std::string>& item_ids) {
    for (const std::string& id : item_ids) {
        if (!items_.contains(id))
            return fail("Unknown tray menu item: " + id);
    }
    if (!menus_.emplace(menu_id, item_ids).second) {
        return fail("The tray menu " + menu_id + " exists already.");
    }
    return ok_status();
}

// Only one icon per tray: a second call fails once either kind of icon exists. spec.menu_id must
// name a menu made by create_menu.
Status GtkTray::create_icon(const TrayIconSpec& spec, TrayMenuHandler on_menu,
                            TrayIconHandler on_icon) {
    if (indicator_ != nullptr || status_icon_ != nullptr)
        return fail("The tray icon exists already.");
    auto menu = menus_.find(spec.menu_id);
    if (menu == menus_.end())
        return fail("Unknown tray menu: " + spec.menu_id);
    // The handlers are stored before any signal is connected, so on_item and on_button see them
    // from the first event.
    on_menu_ = std::move(on_menu);
    on_icon_ = std::move(on_icon);

    menu_ = gtk_menu_new();
    // Takes ownership of the new menu's floating reference, so the menu's lifetime is tied to this
    // object rather than to the indicator it is handed to.
    g_object_ref_sink(menu_);
    for (const std::string& id : menu->second) {
        // at() finds every id here: create_menu checked each one, and items_ is only ever added
        // to.
        const TrayMenuItem& item = items_.at(id);
        GtkWidget* widget = gtk_menu_item_new_with_label(item.text.c_str());
        gtk_widget_set_sensitive(widget, item.enabled ? TRUE : FALSE);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu_), widget);
        // entries_ keeps id and widget pairs in menu order; on_item and activate_menu_item search
        // it to map a widget back to its id. A menu that lists an id twice gets two entries with
        // that id.
        entries_.push_back({id, widget});
        g_signal_connect(widget, "activate", G_CALLBACK(on_item), this);
    }
    gtk_widget_show_all(menu_);

    // Null when the spec has no image; both paths below treat a null pixbuf as having no image.
    GdkPixbuf* pixbuf = spec.image ? pixbuf_from(*spec.image) : nullptr;
    if (status_notifier_host_present()) {
        std::string icon_name = "image-x-generic";
        if (pixbuf != nullptr) {
            // The indicator takes its icon from a file. The pixels are saved as <spec.id>.png in
            // icon_folder_ with mode 0600, and spec.id becomes the icon name that the theme path
            // set below resolves. If the folder or the save fails, the generic icon name stays.
            const bool folder_made = posix::create_private_folder(icon_folder_).ok();
            const std::filesystem::path file = icon_folder_ / (spec.id + ".png");
            if (folder_made && gdk_pixbuf_save(pixbuf, file.c_str(), "png", nullptr, nullptr)) {
                ::chmod(file.c_str(), 0600);
                icon_name = spec.id;
            }
        }
        AppIndicator* indicator = app_indicator_new(spec.id.c_str(), icon_name.c_str(),
                                                    APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
        // The theme path is set even when the generic icon name is used.
        app_indicator_set_icon_theme_path(indicator, icon_folder_.c_str());
        app_indicator_set_title(indicator, spec.tooltip.c_str());
        app_indicator_set_menu(indicator, GTK_MENU(menu_));
        app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
        indicator_ = G_OBJECT(indicator);
    } else {
        // The status icon takes the pixels directly. Only this path connects click signals, so
        // on_icon_ is never called while an indicator is shown.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        status_icon_ = pixbuf != nullptr ? gtk_status_icon_new_from_pixbuf(pixbuf)
                                         : gtk_status_icon_new_from_icon_name("image-x-generic");
        gtk_status_icon_set_tooltip_text(status_icon_, spec.tooltip.c_str());
        gtk_status_icon_set_title(status_icon_, spec.tooltip.c_str());
        gtk_status_icon_set_visible(status_icon_, TRUE);
        G_GNUC_END_IGNORE_DEPRECATIONS
        g_signal_connect(status_icon_, "button-press-event", G_CALLBACK(on_button), this);
        g_signal_connect(status_icon_, "button-release-event", G_CALLBACK(on_button), this);
        g_signal_connect(status_icon_, "popup-menu", G_CALLBACK(on_popup), this);
    }
    // The status icon keeps its own reference to the pixels, and the indicator reads the saved
    // file, so this reference can go on both paths.
    if (pixbuf != nullptr)
        g_object_unref(pixbuf);
    return ok_status();
}

// Activates the first entry with a matching id whose widget is sensitive. Emitting "activate" runs
// on_item, which reports the id to on_menu_ just as a click would. An unknown or disabled id, or
// no icon yet, answers false.
bool GtkTray::activate_menu_item(const std::string& item_id) {
    for (const MenuEntry& entry : entries_) {
        if (entry.id == item_id && gtk_widget_get_sensitive(entry.widget)) {
            gtk_menu_item_activate(GTK_MENU_ITEM(entry.widget));
            return true;
        }
    }
    return false;
}

// Button 3 maps to Right and 2 to Middle; every other number, 1 included, maps to Left. GDK
// delivers the second press of a double click both as a plain press and as GDK_2BUTTON_PRESS, so
// the handler sees Down, Up, Down, then DoubleClick Down. Other event types, such as triple
// presses, are not reported. Returning FALSE leaves GTK's own handling in place.
gboolean GtkTray::on_button(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<GtkTray*>(data);
    if (!self->on_icon_)
        return FALSE;
    TrayIconEvent reported;
    reported.button = event->button == 3   ? MouseButton::Right
                      : event->button == 2 ? MouseButton::Middle
                                           : MouseButton::Left;
    if (event->type == GDK_2BUTTON_PRESS) {
        reported.kind = TrayIconEventKind::DoubleClick;
        reported.state = MouseButtonState::Down;
    } else if (event->type == GDK_BUTTON_PRESS) {
        reported.state = MouseButtonState::Down;
    } else if (event->type == GDK_BUTTON_RELEASE) {
        reported.state = MouseButtonState::Up;
    } else {
        return FALSE;
    }
    self->on_icon_(reported);
    return FALSE;
}

// Shows the menu at the pointer for the status icon's popup-menu signal; the button and time
// arguments are not used.
void GtkTray::on_popup(GtkStatusIcon*, guint, guint, gpointer data) {
    auto* self = static_cast<GtkTray*>(data);
    if (self->menu_ != nullptr)
        gtk_menu_popup_at_pointer(GTK_MENU(self->menu_), nullptr);
}

// Finds the activated widget among the entries and reports its id, but only when a menu handler
// was given.
void GtkTray::on_item(GtkMenuItem* item, gpointer data) {
    auto* self = static_cast<GtkTray*>(data);
    for (const MenuEntry& entry : self->entries_) {
        if (entry.widget == GTK_WIDGET(item)) {
            if (self->on_menu_)
                self->on_menu_(entry.id);
            return;
        }
    }
}

}  // namespace tavrinel::platform::linux_host
