// The Linux desktop host under a private Xvfb: the page from the embedded table, the invoke
// bridge, events from other threads, the asset protocol's fallbacks, the built-in gate and the
// tooltips of the page's elements.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app_config.h"
#include "app/fixture_web_assets.h"
#include "app/page_permissions.h"
#include "composition/host_context_from_app.h"
#include "platform/linux/gtk_host_app.h"
#include "support/glib_loop.h"
#include "support/x11_session_environment.h"

namespace tavrinel::platform::linux_host {
namespace {

using nlohmann::json;

// One X session for the whole test binary with a private home; gtk_init is handed to the session
// set-up, and kSession is used later to run xdotool inside that session.
const auto* const kSession =
    test::XSessionEnvironment::add({.private_home = true}, [] { gtk_init(nullptr, nullptr); });

// Records every address and path instead of launching anything, so tests can check exactly what
// reached the system opener and in what order.
class RecordingOpener : public Opener {
  public:
    Status open_url(std::string_view url) override {
        urls.emplace_back(url);
        return ok_status();
    }
    Status reveal_item_in_dir(std::string_view path) override {
        revealed.emplace_back(path);
        return ok_status();
    }
    std::vector<std::string> urls;
    std::vector<std::string> revealed;
};

// Each method fails with "unexpected dialog", so a dialog the host raises shows up as a failed
// call instead of a modal window that blocks the test.
class UnusedDialogs : public Dialogs {
  public:
    Status message(const std::string&, const std::string&, DialogKind) override {
        return fail("unexpected dialog");
    }
    Result<bool> ask(const std::string&, const std::string&, DialogKind,
                     const QuestionLabels&) override {
        return fail("unexpected dialog");
    }
    Result<bool> confirm(const std::string&, const std::string&) override {
        return fail("unexpected dialog");
    }
    Result<std::optional<std::string>> save_file(const FileDialogOptions&) override {
        return fail("unexpected dialog");
    }
    Result<std::optional<std::string>> open_file(const FileDialogOptions&) override {
        return fail("unexpected dialog");
    }
};

using test::run_when_idle;
using test::serve_until;

// One host with the test page; the page reports back through the command "test_report".
class HostAppTest : public ::testing::Test {
  protected:
    // dialogs_ and opener_ are declared before app_, so they are built before app_'s constructor
    // receives them by reference.
    HostAppTest()
        : app_(HostOptions{"com.marrowdyne.tavrinel.test", {"tavrinel"}, false}, dialogs_,
               opener_) {
        // Every command is recorded in calls_ before dispatch; "get_backend_status" doubles as the
        // page's sign that it has loaded, and any other unknown command is rejected with text the
        // tests compare exactly.
        app_.set_invoke_handler([this](InvokeRequest request) {
            calls_.push_back(request.command);
            // Arguments are parsed before the command is chosen, so each command the page sends
            // must carry valid JSON arguments.
            const json args = json::parse(request.args_json);
            if (request.command == "test_report") {
                reports_.push_back(args);
                request.responder.resolve("null");
            } else if (request.command == "get_backend_status") {
                page_ready_ = true;
                request.responder.resolve(R"({"totalClips":3})");
            } else if (request.command == "echo_later") {
                // Answered from another thread, as async commands are.
                std::thread([responder = request.responder, args]() mutable {
                    responder.resolve(args.dump());
                }).detach();
            } else {
                request.responder.reject("Unknown command: " + request.command);
            }
        });
    }

    // Runs the host; once its loop runs, `body` drives the page and then exits. The page
    // loads only after the setup hook, so the hook only schedules the body (after `in_setup`,
    // which runs there, on the main thread before the loop).
    void run_host(const std::function<void()>& body,
                  const std::function<void()>& in_setup = nullptr) {
        const app::GeneratedContext context =
            app::create_generated_context(app::fixture_web_assets());
        // drive always calls exit(0), even when the page never loaded, so run returns and the test
        // ends instead of hanging in the loop.
        std::function<void()> drive = [&] {
            EXPECT_TRUE(serve_until([&] { return page_ready_; })) << "the page never loaded";
            if (page_ready_)
                body();
            app_.exit(0);
        };
        // The setup hook runs in_setup first and then only schedules drive for when the loop is
        // idle, because the page cannot load until the hook has returned.
        const int code = app_.run(composition::host_context_from_app(context), [&]() -> Status {
            if (in_setup)
                in_setup();
            run_when_idle(drive);
            return ok_status();
        });
        // A clean run returns the code given to exit, 0 here.
        EXPECT_EQ(code, 0);
    }

    // Evaluates `script` in the page and waits for the next report, which it returns.
    json report_of(const std::string& script) {
        // The next report to arrive lands at index `before`, whatever reports came earlier.
        const size_t before = reports_.size();
        EXPECT_TRUE(app_.window("main")->evaluate_script(script).ok());
        EXPECT_TRUE(serve_until([&] { return reports_.size() > before; })) << script;
        // When no report came, a null json is returned so the caller's checks fail on missing
        // fields rather than indexing past the end.
        return reports_.size() > before ? reports_[before] : json();
    }

    // Invokes `command` with `args` from the page and returns {ok, value} as the page saw it.
    json invoke_from_page(const std::string& command, const json& args) {
        // json(command).dump() yields a quoted JavaScript string literal and args.dump() a JSON
        // literal that is also valid JavaScript; both the resolve and the reject path report back
        // with an ok flag.
        return report_of("window.__tavrinelBridge.invoke(" + json(command).dump() + ", " +
                         args.dump() +
                         ").then(v => window.__tavrinelBridge.invoke('test_report', {ok: true, "
                         "value: v}), e => window.__tavrinelBridge.invoke('test_report', {ok: "
                         "false, value: e}));");
    }

    UnusedDialogs dialogs_;
    RecordingOpener opener_;
    GtkHostApp app_;
    bool page_ready_ = false;
    // Each command name that reached the handler, in order; the gate test uses it to prove that
    // refused built-ins never got here.
    std::vector<std::string> calls_;
    std::vector<json> reports_;
};

// A tooltip window of this process that is on screen: its text and its place on the root.
struct ShownTooltip {
    std::string text;
    GdkRectangle area;
};

// Walks the widget tree with forall, which includes internal children, appending the text of every
// label found.
void append_label_text(GtkWidget* widget, gpointer text) {
    if (GTK_IS_LABEL(widget))
        *static_cast<std::string*>(text) += gtk_label_get_text(GTK_LABEL(widget));
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), append_label_text, text);
}

// Counts every mapped popup-type toplevel as a tooltip; its size comes from its GdkWindow and its
// position from the window's origin on the root.
std::vector<ShownTooltip> shown_tooltips() {
    std::vector<ShownTooltip> shown;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr; item = item->next) {
        GtkWidget* widget = GTK_WIDGET(item->data);
        if (gtk_window_get_window_type(GTK_WINDOW(widget)) != GTK_WINDOW_POPUP ||
            !gtk_widget_get_mapped(widget))
            continue;
        GdkWindow* window = gtk_widget_get_window(widget);
        ShownTooltip tip{"", {0, 0, gdk_window_get_width(window), gdk_window_get_height(window)}};
        gdk_window_get_origin(window, &tip.area.x, &tip.area.y);
        append_label_text(widget, &tip.text);
        shown.push_back(tip);
    }
    // Frees only the list; the windows in it stay as they are.
    g_list_free(toplevels);
    return shown;
}

// Whether the screen shows more than one colour in `area` (a drawn tooltip, not a bare box).
bool has_content(const GdkRectangle& area) {
    // Captures that region of the root window, so it reads what is actually drawn on screen, not
    // what the widget holds.
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), area.x, area.y,
                                                 area.width, area.height);
    // A failed capture counts as no content.
    if (shot == nullptr)
        return false;
    const guchar* pixels = gdk_pixbuf_read_pixels(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const int channels = gdk_pixbuf_get_n_channels(shot);
    bool varied = false;
    // Compares each pixel with the first one and stops at the first difference; a 100 by 30 box of
    // one flat grey gives false.
    for (int y = 0; y < area.height && !varied; ++y) {
        for (int x = 0; x < area.width && !varied; ++x) {
            const guchar* pixel = pixels + (y * stride) + (x * channels);
            // Only the first three bytes, the colour channels, are compared, so a differing alpha
            // alone does not count.
            varied = !std::equal(pixel, pixel + 3, pixels);
        }
    }
    g_object_unref(shot);
    return varied;
}

// Binary read, so the text matches the served bytes exactly, with no newline translation.
std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(HostAppTest, PageFromTheTableCallsTheBridgeAndGetsReplies) {
    run_host([&] {
        // One report carries the document title, its address, the bridge's window label and the
        // status element's text.
        const json title = report_of(
            "window.__tavrinelBridge.invoke('test_report', {title: document.title, href: "
            "location.href, label: window.__tavrinelBridge.windowLabel, text: "
            "document.getElementById('backend-status').textContent});");
        EXPECT_EQ(title["title"], "Tavrinel");
        // The page is served from the app's own scheme, not from a file path or a web address.
        EXPECT_EQ(title["href"], "tavrinel://app/index.html");
        EXPECT_EQ(title["label"], "main");

        const json reply = invoke_from_page("get_backend_status", json::object());
        EXPECT_EQ(reply["ok"], true);
        EXPECT_EQ(reply["value"]["totalClips"], 3);

        const json bad = invoke_from_page("no_such_command", {{"x", 1}});
        EXPECT_EQ(bad["ok"], false);
        EXPECT_EQ(bad["value"], "Unknown command: no_such_command");

        // An accent, quotes and "</script>" round-trip intact through a reply resolved on another
        // thread.
        const json later =
            invoke_from_page("echo_later", {{"text", "caf\u00e9 \"quoted\" </script>"}});
        EXPECT_EQ(later["ok"], true);
        EXPECT_EQ(later["value"]["text"], "caf\u00e9 \"quoted\" </script>");

        // Built-in commands are answered outside the test handler, which would reject them; the
        // window is not visible because this test never shows it.
        const json version = invoke_from_page("builtin:app.version", json::object());
        EXPECT_EQ(version["value"], "0.1.21");
        const json visible = invoke_from_page("builtin:window.is_visible", json::object());
        EXPECT_EQ(visible["value"], false);
    });
}

TEST_F(HostAppTest, EventFromAnotherThreadReachesTheListener) {
    run_host([&] {
        // listen resolves with an id that unlisten needs later.
        const json listening = report_of(
            "window.__tavrinelBridge.listen('clip-added', p => "
            "window.__tavrinelBridge.invoke('test_report', {event: p})).then(id => "
            "window.__tavrinelBridge.invoke('test_report', {id}));");
        EXPECT_TRUE(listening["id"].is_number_integer());
        const size_t before = reports_.size();
        // The emit happens on another thread that is joined before the loop is served, so delivery
        // must go through the main loop.
        std::thread([this] {
            EXPECT_TRUE(app_.emit("clip-added", R"({"id":42,"textPreview":"hi"})").ok());
        }).join();
        ASSERT_TRUE(serve_until([&] { return reports_.size() > before; }));
        EXPECT_EQ(reports_[before]["event"]["id"], 42);
        EXPECT_EQ(reports_[before]["event"]["textPreview"], "hi");

        // After unlisten the page's handler no longer runs; a second listener still does.
        const json other =
            report_of("window.__tavrinelBridge.unlisten('clip-added', " + listening["id"].dump() +
                      ").then(() => window.__tavrinelBridge.listen('clip-added', p => "
                      "window.__tavrinelBridge.invoke('test_report', {second: p}))).then(id => "
                      "window.__tavrinelBridge.invoke('test_report', {id}));");
        ASSERT_TRUE(other["id"].is_number_integer());
        const size_t after = reports_.size();
        // The payload is the bare JSON number 7; the first report to arrive after the emit must
        // come from the second listener.
        ASSERT_TRUE(app_.emit("clip-added", "7").ok());
        ASSERT_TRUE(serve_until([&] { return reports_.size() > after; }));
        EXPECT_EQ(reports_[after], json({{"second", 7}}));
    });
}

// Start-up runs on the main thread before the loop: what another thread posts then (a second
// launch, an event) waits for the loop instead of running on the poster's thread.
TEST_F(HostAppTest, TasksPostedFromAnotherThreadBeforeTheLoopRunLaterOnTheMainThread) {
    // ran_during_setup starts true, so the setup hook has to observe an empty ran_on for the test
    // to pass.
    const std::thread::id main_thread = std::this_thread::get_id();
    std::mutex mutex;
    std::vector<std::thread::id> ran_on;
    bool ran_during_setup = true;
    run_host(
        [&] {
            ASSERT_TRUE(serve_until([&] {
                std::lock_guard lock(mutex);
                return !ran_on.empty();
            }));
            std::lock_guard lock(mutex);
            // Exactly one run, on the main thread.
            EXPECT_EQ(ran_on, std::vector<std::thread::id>{main_thread});
        },
        [&] {
            // The thread posts a task and an event and is joined before setup goes on; a task run
            // at once on the poster's thread would already be in ran_on at that point.
            std::thread([&] {
                EXPECT_TRUE(app_.post_to_main([&] {
                                    std::lock_guard lock(mutex);
                                    ran_on.push_back(std::this_thread::get_id());
                                })
                                .ok());
                EXPECT_TRUE(app_.emit("clip-added", "1").ok());
            }).join();
            std::lock_guard lock(mutex);
            ran_during_setup = !ran_on.empty();
        });
    EXPECT_FALSE(ran_during_setup);
}

// Each set of GTK's preference reloads the whole theme on the event loop: only a change sets it.
TEST_F(HostAppTest, ThemePreferenceIsSetOnlyWhenItChanges) {
    // Light is set before the handler connects, so the counted changes start from a known
    // preference.
    ASSERT_TRUE(app_.set_theme(Theme::Light).ok());
    GtkSettings* settings = gtk_settings_get_default();
    int changes = 0;
    const gulong handler =
        g_signal_connect_swapped(settings, "notify::gtk-application-prefer-dark-theme",
                                 G_CALLBACK(+[](int* count) { ++*count; }), &changes);
    // Traced: Light again gives 0 changes, Dark gives 1, Dark again stays at 1, and Light gives 2.
    const struct {
        Theme theme;
        int changes;
        gboolean dark;
    } steps[] = {{Theme::Light, 0, FALSE},
                 {Theme::Dark, 1, TRUE},
                 {Theme::Dark, 1, TRUE},
                 {Theme::Light, 2, FALSE}};
    for (const auto& step : steps) {
        ASSERT_TRUE(app_.set_theme(step.theme).ok());
        EXPECT_EQ(changes, step.changes);
        // dark starts as the opposite of the expected value, so a g_object_get that wrote nothing
        // would fail the check.
        gboolean dark = !step.dark;
        g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
        EXPECT_EQ(dark, step.dark);
    }
    // Disconnected before `changes` leaves scope, since the default settings outlive this test.
    g_signal_handler_disconnect(settings, handler);
}

TEST_F(HostAppTest, AnyAppPathIsAnsweredWithTheShell) {
    // The expected bytes are read straight from the fixture files the assets were built from.
    const std::filesystem::path dist = std::filesystem::path(TAVRINEL_TEST_DATA_DIR) / "web_dist";
    const std::string shell = file_text(dist / "index.html");
    const std::string script = file_text(dist / "assets" / "index-fixture.js");
    run_host([&] {
        auto fetch = [&](const std::string& path) {
            return report_of(
                "fetch(" + json(path).dump() +
                ").then(r => r.text().then(t => window.__tavrinelBridge.invoke("
                "'test_report', {status: r.status, type: r.headers.get('Content-Type'), "
                "text: t})), e => window.__tavrinelBridge.invoke('test_report', "
                "{error: String(e)}));");
        };
        // The root, an unknown route and a missing script all get index.html as text/html.
        for (const char* path : {"/", "/history/unknown", "/no-such-file.js"}) {
            const json answer = fetch(path);
            // A failed fetch reports only an error field, so value() yields "" and the comparison
            // fails with the path named.
            EXPECT_EQ(answer.value("text", ""), shell) << path;
            EXPECT_EQ(answer.value("type", ""), "text/html") << path;
        }
        // A file that exists is served as itself with its own type, not replaced by the shell.
        const json bundle = fetch("/assets/index-fixture.js");
        EXPECT_EQ(bundle.value("text", ""), script);
        EXPECT_EQ(bundle.value("type", ""), "text/javascript");
    });
}

TEST_F(HostAppTest, BuiltinGateRefusesOperationsAndAddressesOutsideTheGrant) {
    run_host([&] {
        // Closing the window and registering a global shortcut lie outside the grant and are
        // refused with the gate's own text.
        const json close = invoke_from_page("builtin:window.close", json::object());
        EXPECT_EQ(close["ok"], false);
        EXPECT_EQ(close["value"], app::builtin_refusal_text("builtin:window.close"));

        const json shortcut =
            invoke_from_page("builtin:global_shortcut.register", {{"shortcut", "Alt+V"}});
        EXPECT_EQ(shortcut["value"], app::builtin_refusal_text("builtin:global_shortcut.register"));

        // A file: address is outside the opener's scope; https and mailto are inside it.
        const json file =
            invoke_from_page("builtin:opener.open_url", {{"url", "file:///etc/passwd"}});
        EXPECT_EQ(file["ok"], false);
        EXPECT_EQ(file["value"], app::url_scope_refusal_text("file:///etc/passwd"));

        const json web =
            invoke_from_page("builtin:opener.open_url", {{"url", "https://example.org/"}});
        EXPECT_EQ(web["ok"], true);
        const json mail =
            invoke_from_page("builtin:opener.open_url", {{"url", "mailto:a@example.org"}});
        EXPECT_EQ(mail["ok"], true);
        // Exactly the two allowed addresses reached the opener, in call order, so the refused file
        // address never did.
        EXPECT_EQ(opener_.urls,
                  (std::vector<std::string>{"https://example.org/", "mailto:a@example.org"}));

        // Refused calls never reached the program's command handler.
        for (const std::string& call : calls_)
            EXPECT_FALSE(call.starts_with("builtin:")) << call;
    });
}

TEST_F(HostAppTest, NavigationAwayIsRefusedAndWebLinksGoToTheOpener) {
    run_host([&] {
        // Creates, appends and clicks a link, then reports the address in the same script; the
        // page must still be on index.html, and the opener must then receive one more address.
        auto click_link = [&](const std::string& href, const std::string& target) {
            const size_t before = opener_.urls.size();
            const json placed = report_of(
                "(() => { const a = document.createElement('a'); a.href = " + json(href).dump() +
                "; a.target = " + json(target).dump() +
                "; document.body.append(a); a.click(); "
                "window.__tavrinelBridge.invoke('test_report', {href: location.href}); })();");
            EXPECT_EQ(placed["href"], "tavrinel://app/index.html");
            EXPECT_TRUE(serve_until([&] { return opener_.urls.size() > before; })) << href;
        };
        // A plain web link: the navigation is refused and the system opener gets the address.
        click_link("https://example.org/plain", "");
        EXPECT_EQ(opener_.urls.back(), "https://example.org/plain");
        // A target="_blank" link goes through the link opener script.
        click_link("https://example.org/blank", "_blank");
        EXPECT_EQ(opener_.urls.back(), "https://example.org/blank");

        // A script navigation away is refused; the link after it proves its decision was made.
        ASSERT_TRUE(app_.window("main")
                        ->evaluate_script("location.href = 'https://example.org/away';")
                        .ok());
        click_link("mailto:someone@example.org", "");
        // window.open of an app address must return null, which is what "opened" being true means.
        const json stayed = report_of(
            "window.__tavrinelBridge.invoke('test_report', {href: location.href, opened: "
            "window.open('tavrinel://app/x') === null});");
        EXPECT_EQ(stayed["href"], "tavrinel://app/index.html");
        EXPECT_EQ(stayed["opened"], true);
        // The address of the refused script navigation never reached the opener either.
        EXPECT_EQ(std::count(opener_.urls.begin(), opener_.urls.end(), "https://example.org/away"),
                  0);

        // A link to a scheme outside the opener's scope goes nowhere.
        const json file = report_of(
            "(() => { const a = document.createElement('a'); a.href = 'file:///etc/passwd'; "
            "document.body.append(a); a.click(); "
            "window.__tavrinelBridge.invoke('test_report', {href: location.href}); })();");
        // No wait on the opener here; the check is only that the page stayed put.
        EXPECT_EQ(file["href"], "tavrinel://app/index.html");
    });
}

// The pointer jumps in one motion from an element whose tooltip is shown to another titled
// element: the tooltip that follows is the new element's, drawn, under that element.
TEST_F(HostAppTest, TooltipFollowsAPointerThatJumpsBetweenTitledElements) {
    // Each button is 200 by 40 CSS pixels with its top-left corner at left, top.
    struct Element {
        const char* id;
        const char* title;
        int left;
        int top;
    };
    // tip-c's title holds a non-ASCII middle dot, so label text is compared beyond ASCII.
    const Element elements[] = {{"tip-a", "Language (EN)", 40, 40},
                                {"tip-b", "Extract text from image (OCR)", 400, 40},
                                {"tip-c", "Idioma (ES) \u00b7 Sprache (DE)", 40, 260}};
    run_host([&] {
        // Tooltips need the view on screen, so the window is shown and the test waits until the
        // view is mapped.
        ASSERT_TRUE(app_.window("main")->show().ok());
        GtkWidget* view = GTK_WIDGET(app_.web_view_window("main")->web_view());
        ASSERT_TRUE(serve_until([&] { return gtk_widget_get_mapped(view) != 0; }));
        // After two animation frames the script reports each button's box as [left, top, right,
        // bottom], so the boxes come after the buttons were laid out.
        std::string place = "(() => { const at = {};";
        for (const Element& element : elements) {
            place +=
                " { const b = document.createElement('button'); b.id = " + json(element.id).dump() +
                "; b.title = " + json(element.title).dump() +
                "; b.textContent = b.id; b.style.cssText = 'position:fixed;left:" +
                std::to_string(element.left) + "px;top:" + std::to_string(element.top) +
                "px;width:200px;height:40px'; document.body.append(b); at[b.id] = b; }";
        }
        place +=
            " requestAnimationFrame(() => requestAnimationFrame(() => "
            "window.__tavrinelBridge.invoke('test_report', Object.fromEntries(Object.entries(at)"
            ".map(([id, b]) => { const r = b.getBoundingClientRect(); return [id, [r.left, "
            "r.top, r.right, r.bottom]]; }))))); })();";
        const json boxes = report_of(place);
        // The view's origin on the root is added to the page's box values to get screen
        // coordinates for xdotool.
        int origin_x = 0;
        int origin_y = 0;
        gdk_window_get_origin(gtk_widget_get_window(view), &origin_x, &origin_y);

        // Moves the real pointer in the session with xdotool; success is a zero exit code.
        auto move_pointer = [](int x, int y) {
            return kSession->session()
                       .run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)})
                       .exit_code == 0;
        };
        // The pointer comes into the window onto a place without a title; then a pass over every
        // element and back to the first, each step one jump of the pointer.
        ASSERT_TRUE(move_pointer(0, 0));
        // 800, 500 inside the view lies past every button, whose boxes reach at most x 600 (tip-b)
        // and y 300 (tip-c), so no title is under it.
        ASSERT_TRUE(move_pointer(origin_x + 800, origin_y + 500));
        // The route is a, b, c and back to a: four jumps, each from one shown tooltip straight to
        // another element.
        std::vector<const Element*> route;
        for (const Element& element : elements)
            route.push_back(&element);
        route.push_back(&elements[0]);
        for (size_t step = 0; step < route.size(); ++step) {
            const Element* target = route[step];
            const json box = boxes[target->id];
            // For tip-a at 40..240 by 40..80, x is origin_x + 140 and y is origin_y + 60, the
            // button's centre.
            const int left = origin_x + box[0].get<int>();
            const int right = origin_x + box[2].get<int>();
            const int x = (left + right) / 2;
            const int y = origin_y + ((box[1].get<int>() + box[3].get<int>()) / 2);
            ASSERT_TRUE(move_pointer(x, y));
            // Wakes the loop now and then, for the screen is read without an event.
            const guint tick = g_timeout_add(
                50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
            // Passes only when exactly one popup is shown, its text is the target's title, its
            // horizontal centre lies within the target's span, and its pixels are not all one
            // colour.
            const bool shown = serve_until(
                [&] {
                    const std::vector<ShownTooltip> tips = shown_tooltips();
                    return tips.size() == 1 && tips[0].text == target->title &&
                           tips[0].area.x + (tips[0].area.width / 2) >= left &&
                           tips[0].area.x + (tips[0].area.width / 2) <= right &&
                           has_content(tips[0].area);
                },
                30);
            // The tick is removed before the next jump, so each step adds only its own timer.
            g_source_remove(tick);
            // Lists every shown popup with its position for the failure message.
            std::string seen;
            for (const ShownTooltip& tip : shown_tooltips())
                seen += " [" + tip.text + " at " + std::to_string(tip.area.x) + "," +
                        std::to_string(tip.area.y) + "]";
            ASSERT_TRUE(shown) << "step " << step << ": no drawn tooltip \"" << target->title
                               << "\" under " << target->id << "; shown:" << seen;
        }
        // Back on a place without a title, no tooltip stays.
        ASSERT_TRUE(move_pointer(origin_x + 800, origin_y + 500));
        // Once the pointer is off every titled element, all popups must be gone.
        EXPECT_TRUE(serve_until([] { return shown_tooltips().empty(); }, 30));
    });
}

}  // namespace
}  // namespace tavrinel::platform::linux_host
