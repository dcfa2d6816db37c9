// The dark-theme preference on GtkSettings, set only when it changes.
#include "platform/linux/gtk_theme.h"

#include <gtk/gtk.h>

namespace tavrinel::platform::linux_host {

bool set_prefer_dark_theme(bool dark) {
    GtkSettings* settings = gtk_settings_get_default();
    if (settings == nullptr)
        return false;
    gboolean current = FALSE;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &current, nullptr);
    if ((current != FALSE) != dark)
        g_object_set(settings, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
    return true;
}

}  // namespace tavrinel::platform::linux_host
