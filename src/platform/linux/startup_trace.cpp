// The first paint is taken as the second animation frame after the page finished loading: by
// then the page's first frame has been rendered and handed to the window.
#include "platform/linux/startup_trace.h"

#include <cstdio>
#include <cstdlib>

namespace tavrinel::platform::linux_host {
namespace {

constexpr const char* kTwoFrames =
    "await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));"
    "return true;";

void on_painted(GObject* view, GAsyncResult* result, gpointer) {
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view),
                                                                            result, nullptr);
    if (value == nullptr)
        return;
    g_object_unref(value);
    std::fprintf(stderr, "%s\n", kFirstPaintLine);
    std::fflush(stderr);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_FINISHED)
        return;
    g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_load_changed),
                                         nullptr);
    webkit_web_view_call_async_javascript_function(view, kTwoFrames, -1, nullptr, nullptr, nullptr,
                                                   nullptr, on_painted, nullptr);
}

}  // namespace

void trace_first_paint_if_asked(WebKitWebView* view) {
    const char* asked = std::getenv("TAVRINEL_STARTUP_TRACE");
    if (asked == nullptr || asked[0] == '\0')
        return;
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
}

}  // namespace tavrinel::platform::linux_host
