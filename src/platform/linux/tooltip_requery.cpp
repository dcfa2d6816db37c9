// The follow-up tooltip query of a web view, scheduled on the main loop's idle.
#include "platform/linux/tooltip_requery.h"

namespace tavrinel::platform::linux_host {

TooltipRequery::TooltipRequery(GtkWidget* view) : view_(GTK_WIDGET(g_object_ref(view))) {
    g_signal_connect(view, "query-tooltip", G_CALLBACK(on_query_tooltip), this);
}

TooltipRequery::~TooltipRequery() {
    if (pending_ != 0)
        g_source_remove(pending_);
    // A destroyed view has dropped its handlers already.
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_unref(view_);
}

gboolean TooltipRequery::on_query_tooltip(GtkWidget*, gint, gint, gboolean, GtkTooltip*,
                                          gpointer data) {
    auto* self = static_cast<TooltipRequery*>(data);
    // A query during an event is the pointer's own; one without is a re-query (WebKit's after
    // a text change, or GTK's before it shows the tooltip). Ours is not followed again.
    if (!self->requerying_ && self->pending_ == 0 &&
        gtk_get_current_event_time() == GDK_CURRENT_TIME)
        self->pending_ = g_idle_add(on_idle, self);
    // The answer stays WebKit's.
    return FALSE;
}

gboolean TooltipRequery::on_idle(gpointer data) {
    auto* self = static_cast<TooltipRequery*>(data);
    self->pending_ = 0;
    self->requerying_ = true;
    gtk_tooltip_trigger_tooltip_query(gtk_widget_get_display(self->view_));
    self->requerying_ = false;
    return G_SOURCE_REMOVE;
}

}  // namespace tavrinel::platform::linux_host
