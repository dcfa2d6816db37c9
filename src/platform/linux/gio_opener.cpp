// Opening addresses with g_app_info_launch_default_for_uri, and revealing a file through the
// file manager's D-Bus interface with a fallback to opening its folder.
#include "platform/linux/gio_opener.h"

#include <gio/gio.h>

#include <string>

#include "platform/linux/session_bus.h"

namespace tavrinel::platform::linux_host {
namespace {

// Hands the URI to the default handler. On failure the message is read before the error is freed,
// with a fallback text when GIO sets no error.
Status launch(const std::string& uri) {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error))
        return ok_status();
    std::string message = error != nullptr ? error->message : "unknown error";
    if (error != nullptr)
        g_error_free(error);
    return fail("Failed to open " + uri + ": " + message);
}

// Asks the file manager over the session bus to show the item selected. It returns false when
// there is no session bus, no connection, or no reply within 2000 ms, and the caller then falls
// back.
bool show_in_file_manager(const std::string& file_uri) {
    if (!session_bus_available())
        return false;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr)
        return false;
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&uris, "s", file_uri.c_str());
    // ShowItems takes the list of URIs, here only one, and an empty startup id.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    g_object_unref(bus);
    if (reply == nullptr)
        return false;
    g_variant_unref(reply);
    return true;
}

}  // namespace

Status GioOpener::open_url(std::string_view url) {
    return launch(std::string(url));
}

Status GioOpener::reveal_item_in_dir(std::string_view path) {
    GFile* file = g_file_new_for_path(std::string(path).c_str());
    // A missing file fails at once, and nothing is opened.
    if (!g_file_query_exists(file, nullptr)) {
        g_object_unref(file);
        return fail("Failed to show " + std::string(path) + ": the file does not exist");
    }
    gchar* file_uri = g_file_get_uri(file);
    GFile* folder = g_file_get_parent(file);
    // A file with no parent, such as the root folder, uses its own URI as the folder.
    gchar* folder_uri = folder != nullptr ? g_file_get_uri(folder) : g_strdup(file_uri);
    // Both URIs are copied into strings before their GLib buffers are freed.
    const std::string item(file_uri);
    const std::string parent(folder_uri);
    g_free(file_uri);
    g_free(folder_uri);
    if (folder != nullptr)
        g_object_unref(folder);
    g_object_unref(file);
    if (show_in_file_manager(item))
        return ok_status();
    // When the file manager's interface does not answer, the folder holding the item is opened
    // instead.
    return launch(parent);
}

}  // namespace tavrinel::platform::linux_host
