// Keeps a web view's tooltip on the element under the pointer when the pointer jumps straight
// from one titled element to another.
#pragma once

#include <gtk/gtk.h>

namespace tavrinel::platform::linux_host {

// GTK judges each tooltip query against the tip area of the answer before it. WebKit answers
// a motion with the text and area of the element it hit last, and re-queries once the web
// process reports the new text; a jump to another element leaves that re-query judged against
// the old element's area, so the new tooltip is dropped. After every query made outside an
// input event this asks once more, now against the fresh area.
class TooltipRequery {
  public:
    explicit TooltipRequery(GtkWidget* view);
    ~TooltipRequery();
    TooltipRequery(const TooltipRequery&) = delete;
    TooltipRequery& operator=(const TooltipRequery&) = delete;

  private:
    static gboolean on_query_tooltip(GtkWidget*, gint, gint, gboolean, GtkTooltip*, gpointer self);
    static gboolean on_idle(gpointer self);

    GtkWidget* view_;  // held: the window destroys the view before this ends
    guint pending_ = 0;
    bool requerying_ = false;
};

}  // namespace tavrinel::platform::linux_host
