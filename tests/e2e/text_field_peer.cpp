// Test peer: a GTK window with one text field, the application a user pastes into. Prints
// "ready <window id>" once shown and "text <contents>" after every change, one line each.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>

namespace {

void on_changed(GtkEditable* editable, gpointer /*data*/) {
    std::printf("text %s\n", gtk_entry_get_text(GTK_ENTRY(editable)));
}

gboolean on_mapped(GtkWidget* window, GdkEvent* /*event*/, gpointer /*data*/) {
    std::printf("ready %lu\n", GDK_WINDOW_XID(gtk_widget_get_window(window)));
    return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), argc > 1 ? argv[1] : "text-field");
    gtk_window_set_default_size(GTK_WINDOW(window), 360, 80);
    gtk_window_move(GTK_WINDOW(window), 120, 160);
    GtkWidget* entry = gtk_entry_new();
    gtk_container_add(GTK_CONTAINER(window), entry);
    g_signal_connect(entry, "changed", G_CALLBACK(on_changed), nullptr);
    g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
