// Serving the GLib main loop from a test that runs inside it: waits on a condition while the
// loop goes on, and a body run once the loop has started. For targets that build with GTK.
#pragma once

#include <glib.h>

#include <functional>

namespace tavrinel::test {

// Serves the default main context until `done` holds; false when it still does not after
// `seconds`, a limit that a working machine never reaches (a stuck wait fails instead of
// hanging). The loop is woken now and then, so conditions on other processes are looked at
// again too.
inline bool serve_until(const std::function<bool()>& done, guint seconds = 120) {
    bool gave_up = false;
    const guint guard = g_timeout_add_seconds(
        seconds,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &gave_up);
    const guint wake = g_timeout_add(
        50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    while (!done() && !gave_up)
        g_main_context_iteration(nullptr, TRUE);
    g_source_remove(wake);
    if (!gave_up)
        g_source_remove(guard);
    return !gave_up;
}

// Runs `body` once the main loop runs; `body` must live until then.
inline void run_when_idle(std::function<void()>& body) {
    g_idle_add(
        [](gpointer steps) -> gboolean {
            (*static_cast<std::function<void()>*>(steps))();
            return G_SOURCE_REMOVE;
        },
        &body);
}

}  // namespace tavrinel::test
