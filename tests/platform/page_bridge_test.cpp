// The page bridge protocol through the fake backend, with the program's real allow-list: what
// the page posts, what the program's handler gets, and the scripts that answer the page.
#include "platform/page_bridge/page_bridge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/page_permissions.h"
#include "platform/fake/fake_platform.h"
#include "platform/page_bridge/app_origin.h"
#include "platform/page_bridge/page_scripts.h"

namespace tavrinel::platform::page_bridge {
namespace {

// Every fixture loads this page first: only pages whose scheme is tavrinel and whose host is
// exactly app get answers, so without it no call in these tests would be settled.
constexpr const char* kAppPage = "tavrinel://app/index.html";

// Builds the settings the program itself uses. The name becomes the default dialog title
// ("Tavrinel: Sure?"), the version is what builtin:app.version answers, and the gate decides each
// built-in call. The permissions are captured by value, so the gate keeps its own copy for as long
// as the bridge holds it. Passing {} as the gate instead, as later tests do, refuses every
// built-in.
PageBridgeSettings program_settings() {
    return PageBridgeSettings{
        "Tavrinel", "0.1.21",
        [permissions = app::default_page_permissions()](
            std::string_view label, std::string_view command, std::string_view url) {
            // The gate's answer decides whether a built-in runs; the refusal texts it produces are
            // the ones built by builtin_refusal_text and url_scope_refusal_text below.
            return app::check_builtin_call(permissions, label, command, url);
        }};
}

// Shorthand for the exact settle script the bridge writes. The first expectation in the next test
// spells that script out literally, so this helper is tied to the real format.
std::string settled(long long id, bool ok, const std::string& value) {
    return settle_call(id, ok, value);
}

// args is pasted in raw, so it must already be JSON text; command is pasted without escaping, so
// it must hold no quote or backslash.
std::string call_text(long long id, const std::string& command, const std::string& args) {
    return "{\"id\":" + std::to_string(id) + ",\"command\":\"" + command + "\",\"args\":" + args +
           "}";
}

// Each test gets its own fake platform with the app page loaded, the program's permissions and a
// handler that records every request. The handler answers get_backend_status at once, parks the
// responder of "keep" so a test can settle it later (on any thread), and rejects everything else
// with "Unknown command: <name>".
class PageBridgeTest : public ::testing::Test {
  protected:
    PageBridgeTest() {
        // Without a page of the app origin the window would answer nothing; this must come before
        // any post.
        window().load_page(kAppPage);
        fake_.app.configure_page_bridge(program_settings());
        fake_.app.set_invoke_handler([this](InvokeRequest request) {
            // Recorded before any answer, so even rejected commands show up in requests_ with the
            // arguments as the handler saw them.
            requests_.push_back({request.command, request.args_json});
            if (request.command == "get_backend_status") {
                request.responder.resolve(R"({"totalClips":3})");
            } else if (request.command == "keep") {
                // The call stays unsettled until a test resolves this responder; that is how late,
                // off-thread and long answers are produced.
                kept_.push_back(std::move(request.responder));
            } else {
                request.responder.reject("Unknown command: " + request.command);
            }
        });
    }
    // The destructor body runs before the members are destroyed, so any worker the fake app
    // started finishes while the handler's captured this, requests_ and kept_ still exist.
    ~PageBridgeTest() override { fake_.app.wait_for_workers(); }

    fake::FakeWindow& window() { return *fake_.app.main_window(); }
    // A copy of every script evaluated in the window so far, in order.
    std::vector<std::string> scripts() { return window().state().scripts; }
    // Posts one call and returns the scripts it caused right away.
    std::vector<std::string> post(const std::string& message) {
        // Scripts already present are skipped, so only what this one message caused is returned.
        // Example: with 2 earlier scripts and one settle, the result holds just that settle.
        const std::size_t before = scripts().size();
        // Only scripts written synchronously inside this call are seen; anything queued for the
        // main loop shows up only after pump or run_until.
        fake_.app.post_from_page(message);
        const std::vector<std::string> all = scripts();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }
    std::vector<std::string> builtin(long long id, const std::string& command,
                                     const std::string& args = "{}") {
        return post(call_text(id, command, args));
    }

    // What the handler received; args_json is the bridge's own re-serialisation, not the page's
    // text.
    struct Request {
        std::string command;
        std::string args_json;
    };
    fake::FakePlatform fake_;
    std::vector<Request> requests_;
    // Parked responders of "keep" calls, in arrival order.
    std::vector<InvokeResponder> kept_;
};

TEST_F(PageBridgeTest, CallsReachTheHandlerAndTheirAnswersSettleThePageCall) {
    // The answer's JSON travels as a JavaScript string literal, so its quotes are escaped once for
    // the literal and once more for this C++ source.
    EXPECT_EQ(post(R"({"id":1,"command":"get_backend_status","args":{"b":[1,2],"a":"x"}})"),
              std::vector<std::string>{"window.__tavrinelBridge && "
                                       "window.__tavrinelBridge.__settle(1, true, "
                                       "\"{\\\"totalClips\\\":3}\");"});
    // A handler rejection settles the call with false and the handler's own text.
    EXPECT_EQ(post(R"({"id":2,"command":"no_such_command"})"),
              std::vector<std::string>{settled(2, false, "Unknown command: no_such_command")});
    // Answered like the first call; only the recorded request matters here.
    post(R"({"id":3,"command":"get_backend_status","args":null})");

    ASSERT_EQ(requests_.size(), 3u);
    EXPECT_EQ(requests_[0].command, "get_backend_status");
    // The keys come back as "a" before "b": the arguments are parsed and written out again rather
    // than passed through.
    EXPECT_EQ(requests_[0].args_json, R"({"a":"x","b":[1,2]})");
    // Missing arguments and null arguments both reach the handler as an empty object.
    EXPECT_EQ(requests_[1].args_json, "{}");
    EXPECT_EQ(requests_[2].args_json, "{}");
}

TEST_F(PageBridgeTest, AnAnswerFromAnotherThreadIsDeliveredOnTheMainLoop) {
    // The argument text holds a non-ASCII character, quotes and a closing script tag; "keep"
    // answers nothing, so no script appears yet.
    EXPECT_TRUE(post(call_text(5, "keep", R"({"text":"caf\u00e9 \"q\" </script>"})")).empty());
    ASSERT_EQ(kept_.size(), 1u);
    // The responder is copied into the thread; resolving it there only queues the settle for the
    // main loop.
    std::thread([responder = kept_.front()]() mutable {
        responder.resolve(R"({"text":"café \"q\" </script>"})");
    }).join();
    EXPECT_TRUE(scripts().empty()) << "nothing touches the page off the main thread";
    // Running the queued main-loop tasks is what writes the settle script into the page.
    fake_.app.pump();
    EXPECT_EQ(scripts(),
              std::vector<std::string>{settled(5, true, R"({"text":"café \"q\" </script>"})")});
}

// {id, part, first, last}: one part of a call's JSON text.
std::string part_text(long long id, const std::string& part, bool first, bool last) {
    // nlohmann escapes the part text, so any slice of a call, quotes included, travels inside a
    // valid message.
    return nlohmann::json({{"id", id}, {"part", part}, {"first", first}, {"last", last}}).dump();
}

TEST_F(PageBridgeTest, ACallInPartsReachesTheHandlerWithItsWholeArguments) {
    // The argument is longer than two parts' worth and carries a two-byte character and quotes, so
    // the reassembled text must match byte for byte.
    const std::string text =
        std::string(kPartLength, 'a') + "caf\u00e9 \"q\"" + std::string(kPartLength, 'b');
    const std::string args = nlohmann::json({{"text", text}}).dump();
    const std::string whole = call_text(6, "keep", args);
    // The call is cut at half its length; the halves are joined as text before the whole is
    // parsed.
    const std::size_t cut = whole.size() / 2;
    // What a page left unfinished before it was reloaded is dropped by the next first part.
    fake_.app.post_from_page(part_text(6, "{\"id\":6,\"command\":\"unfinished", true, false));
    fake_.app.post_from_page(part_text(6, whole.substr(0, cut), true, false));
    // The page sends the next part once the host has taken this one.
    EXPECT_EQ(scripts(), (std::vector<std::string>{part_taken_call(6), part_taken_call(6)}));
    // A whole call between two parts is served at once and does not disturb the pending
    // reassembly.
    fake_.app.post_from_page(call_text(8, "get_backend_status", "{}"));
    fake_.app.post_from_page(part_text(6, whole.substr(cut), false, true));
    // The joined call is not handled inside post_from_page; run_until keeps pumping until the
    // handler has parked its responder.
    ASSERT_EQ(requests_.size(), 1u) << "the short call is served at once, the long one later";
    fake_.app.run_until([&] { return kept_.size() == 1; });
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(requests_[1].command, "keep");
    EXPECT_EQ(requests_[1].args_json, args);
    // Even resolved on the main thread, the settle goes through the main loop, so a pump is needed
    // before it shows.
    kept_.front().resolve("null");
    fake_.app.pump();
    EXPECT_EQ(scripts().back(), settled(6, true, "null"));

    // A built-in operation may come in parts too; it passes the gate as ever.
    const std::size_t before = scripts().size();
    // A single part that is both first and last still goes the deferred way: nothing is written
    // synchronously, yet the gate still runs and the version comes back.
    fake_.app.post_from_page(part_text(7, call_text(7, "builtin:app.version", "{}"), true, true));
    EXPECT_EQ(scripts().size(), before);
    fake_.app.run_until([&] { return scripts().size() > before; });
    EXPECT_EQ(scripts().back(), settled(7, true, "\"0.1.21\""));
}

// With L = kPartLength the payload is a quote, L-2 a's, a two-byte é and L+10 b's, then a quote:
// 2L+12 bytes. The é occupies bytes L-1 and L, so a cut at L would split it and the first part
// stops at L-1.
TEST_F(PageBridgeTest, ALongAnswerReachesThePageInPartsCutAtWholeCharacters) {
    // A two-byte character straddles the first part's limit.
    const std::string payload = "\"" + std::string(kPartLength - 2, 'a') + "\u00e9" +
                                std::string(kPartLength + 10, 'b') + "\"";
    // "keep" leaves the call open so the long answer can be given from another thread.
    EXPECT_TRUE(post(call_text(5, "keep", "{}")).empty());
    ASSERT_EQ(kept_.size(), 1u);
    std::thread([responder = kept_.front(), payload]() mutable {
        responder.resolve(payload);
    }).join();
    // Three scripts are expected: two part scripts and a final settle.
    fake_.app.run_until([&] { return scripts().size() == 3; });
    // The second part takes a full L bytes, up to 2L-1; the final settle carries the remaining 13
    // bytes, since 2L+12 minus 2L-1 is 13.
    const std::size_t first = kPartLength - 1;
    const std::size_t second = first + kPartLength;
    EXPECT_EQ(scripts(),
              (std::vector<std::string>{settle_part_call(5, payload.substr(0, first)),
                                        settle_part_call(5, payload.substr(first, second - first)),
                                        settled(5, true, payload.substr(second))}));
}

TEST_F(PageBridgeTest, TextsThatAreNotCallsGetNoAnswer) {
    // Empty text, non-JSON, non-objects, objects without an integer id (missing, a string, 1.5)
    // and truncated JSON: with no usable id there is nothing to settle, so nothing is written.
    for (const char* message :
         {"", "not json", "[1,2]", "\"text\"", "{}", R"({"command":"get_backend_status"})",
          R"({"id":"1","command":"get_backend_status"})",
          R"({"id":1.5,"command":"get_backend_status"})", R"({"id":1,"command":"x")"}) {
        EXPECT_TRUE(post(message).empty()) << message;
    }
    // None of them reaches the handler either.
    EXPECT_TRUE(requests_.empty());
}

TEST_F(PageBridgeTest, ACallWithoutACommandNameIsAnsweredWithAnError) {
    // The id is usable here, so the call is settled with an error; a missing, numeric or null
    // command all count as no command.
    for (const char* message :
         {R"({"id":7})", R"({"id":7,"command":7})", R"({"id":7,"command":null,"args":{}})"}) {
        EXPECT_EQ(post(message),
                  std::vector<std::string>{settled(7, false, "The call names no command.")})
            << message;
    }
    EXPECT_TRUE(requests_.empty());
}

TEST_F(PageBridgeTest, WithoutAHandlerCallsAreAnsweredWithAnError) {
    // A platform with neither a handler nor configured page bridge settings still settles ordinary
    // calls, with a fixed error. The fixture's own fake is unused here.
    fake::FakePlatform bare;
    bare.app.main_window()->load_page(kAppPage);
    bare.app.post_from_page(call_text(1, "list_clips", "{}"));
    EXPECT_EQ(bare.app.main_window()->state().scripts,
              std::vector<std::string>{settled(1, false, "No command handler is installed.")});
}

TEST_F(PageBridgeTest, OnlyPagesOfTheAppOriginAreAnswered) {
    struct Case {
        const char* uri;
        bool answered;
    };
    const Case cases[] = {
        {"tavrinel://app", true},
        {"tavrinel://app/index.html", true},
        {"tavrinel://app/history?x=1", true},
        {"tavrinel://app#top", true},
        {"", false},
        {"about:blank", false},
        {"https://example.org/", false},
        {"tavrinel://application/index.html", false},
        {"tavrinel://app.example.org/", false},
        {"tavrinel://ap", false},
        {"file:///index.html", false},
        {"http://tavrinel://app/", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_app_origin_uri(c.uri), c.answered) << c.uri;
        // All cases reuse one window; what counts is the page loaded last.
        window().load_page(c.uri);
        // Cleared so the request count belongs to this case only.
        requests_.clear();
        // Origin gates both handler calls and built-ins: off-origin neither produces a script nor
        // reaches the handler.
        EXPECT_EQ(post(call_text(1, "get_backend_status", "{}")).size(), c.answered ? 1u : 0u)
            << c.uri;
        EXPECT_EQ(requests_.size(), c.answered ? 1u : 0u) << c.uri;
        EXPECT_EQ(builtin(2, "builtin:app.version").size(), c.answered ? 1u : 0u) << c.uri;
    }
}

TEST_F(PageBridgeTest, AnAnswerIsDroppedWhenThePageLeftTheAppOrigin) {
    post(call_text(1, "keep", "{}"));
    ASSERT_EQ(kept_.size(), 1u);
    // Leaving the app origin after the call arrived means its later answer must not reach the new
    // page.
    window().load_page("https://example.org/");
    kept_.front().resolve("null");
    // The emit still reports success; it is only the delivery to the page that is skipped.
    EXPECT_TRUE(fake_.app.emit("clip-added", "1").ok());
    fake_.app.send_window_event(WindowEventKind::Focused);
    EXPECT_TRUE(scripts().empty());
    // Nothing was even attempted against the window, not just filtered afterwards.
    EXPECT_FALSE(fake_.log.contains("window.evaluate_script"));
}

TEST_F(PageBridgeTest, BuiltinsOutsideTheGrantAreRefusedBeforeAnythingRuns) {
    struct Case {
        const char* command;
        const char* args;
        std::string refusal;
    };
    // The gate refuses names outside the grant, an empty built-in name and URLs outside the
    // opener's scope. A missing url and a non-string url are both reported as an empty URL.
    const Case cases[] = {
        {"builtin:window.close", "{}", app::builtin_refusal_text("builtin:window.close")},
        {"builtin:global_shortcut.register", R"({"shortcut":"Alt+V"})",
         app::builtin_refusal_text("builtin:global_shortcut.register")},
        {"builtin:window.set_size", R"({"width":1})",
         app::builtin_refusal_text("builtin:window.set_size")},
        {"builtin:", "{}", app::builtin_refusal_text("builtin:")},
        {"builtin:opener.open_url", R"({"url":"file:///etc/passwd"})",
         app::url_scope_refusal_text("file:///etc/passwd")},
        {"builtin:opener.open_url", R"-({"url":"javascript:alert(1)"})-",
         app::url_scope_refusal_text("javascript:alert(1)")},
        {"builtin:opener.open_url", "{}", app::url_scope_refusal_text("")},
        {"builtin:opener.open_url", R"({"url":7})", app::url_scope_refusal_text("")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(builtin(4, c.command, c.args),
                  std::vector<std::string>{settled(4, false, c.refusal)})
            << c.command << " " << c.args;
    }
    // A refused call never runs: no handler request, nothing opened, no window close in the log.
    EXPECT_TRUE(requests_.empty()) << "refused calls never reach the program's handler";
    EXPECT_TRUE(fake_.opener.opened().empty());
    EXPECT_FALSE(fake_.log.contains("window.close"));
}

TEST_F(PageBridgeTest, WithoutPermissionsEveryBuiltinIsRefused) {
    // An empty gate callback means no permissions at all, which has its own refusal text.
    fake_.app.configure_page_bridge(PageBridgeSettings{"Tavrinel", "0.1.21", {}});
    EXPECT_EQ(builtin(1, "builtin:app.version"),
              std::vector<std::string>{settled(
                  1, false, "builtin:app.version not allowed: no permissions are configured")});
}

TEST_F(PageBridgeTest, GrantedBuiltinsAnswerAtOnce) {
    struct Case {
        const char* command;
        const char* args;
        bool ok;
        const char* reply;
        const char* call;  // the platform call it makes, if any
    };
    // Granted built-ins answer inside the message's handling. The fake window is not shown, so
    // is_visible is false. A missing path is refused before any platform call. A granted name with
    // no implementation here answers with "not available".
    const Case cases[] = {
        {"builtin:app.version", "{}", true, "\"0.1.21\"", nullptr},
        {"builtin:window.is_visible", "{}", true, "false", "window.is_visible"},
        {"builtin:window.hide", "{}", true, "null", "window.hide"},
        {"builtin:window.start_dragging", "{}", true, "null", "window.start_dragging"},
        {"builtin:window.toggle_maximize", "{}", true, "null", "window.toggle_maximize"},
        {"builtin:opener.open_url", R"({"url":"https://example.org/a"})", true, "null",
         "opener.open_url"},
        {"builtin:opener.open_url", R"({"url":"mailto:a@example.org"})", true, "null",
         "opener.open_url"},
        {"builtin:opener.reveal_item_in_dir", R"({"path":"/tmp/x.json"})", true, "null",
         "opener.reveal_item_in_dir"},
        {"builtin:opener.reveal_item_in_dir", "{}", false,
         "builtin:opener.reveal_item_in_dir needs a path.", nullptr},
        {"builtin:menu.new", "{}", false, "builtin:menu.new is not available on this system.",
         nullptr},
    };
    for (const Case& c : cases) {
        // Cleared per case so each case's platform call is checked alone.
        fake_.log.clear();
        EXPECT_EQ(builtin(3, c.command, c.args),
                  std::vector<std::string>{settled(3, c.ok, c.reply)})
            << c.command << " " << c.args;
        if (c.call != nullptr) {
            EXPECT_TRUE(fake_.log.contains(c.call)) << c.command;
        }
    }
    // The single toggle_maximize call turned the window from not maximized to maximized.
    EXPECT_TRUE(window().state().maximized);
    // The opener records both opened URLs and revealed paths, in call order; the refused reveal
    // added nothing.
    EXPECT_EQ(
        fake_.opener.opened(),
        (std::vector<std::string>{"https://example.org/a", "mailto:a@example.org", "/tmp/x.json"}));
    EXPECT_TRUE(requests_.empty());

    // A failure set in the log makes the named platform call fail, and its text becomes the
    // rejection.
    fake_.log.set_failure("window.hide", "the window is gone");
    EXPECT_EQ(builtin(4, "builtin:window.hide"),
              std::vector<std::string>{settled(4, false, "the window is gone")});
}

TEST_F(PageBridgeTest, DialogsRunAfterTheMessageIsHandled) {
    struct Case {
        const char* command;
        const char* args;
        const char* call;   // the dialog's name in the call log
        const char* entry;  // its entry, with the title and text it got
        const char* reply;
    };
    // The chosen path holds quotes so the reply shows it JSON-encoded inside the settle literal.
    fake_.dialogs.set_chosen_path("/tmp/clips \"1\".json");
    // A missing title falls back to the app name from the settings; custom button labels are shown
    // in brackets.
    const Case cases[] = {
        {"builtin:dialog.ask", R"({"message":"Sure?"})", "dialogs.ask",
         "dialogs.ask(Tavrinel: Sure?)", "true"},
        {"builtin:dialog.ask",
         R"({"message":"Continue?","title":"Import Clipboard History","kind":"warning",)"
         R"("okLabel":"Import","cancelLabel":"Cancel"})",
         "dialogs.ask", "dialogs.ask(Import Clipboard History: Continue? [Import|Cancel])", "true"},
        {"builtin:dialog.confirm", R"({"message":"Go?","title":"Backup"})", "dialogs.confirm",
         "dialogs.confirm(Backup: Go?)", "true"},
        {"builtin:dialog.message", R"({"message":"Done","kind":"warning"})", "dialogs.message",
         "dialogs.message(Tavrinel: Done)", "null"},
        {"builtin:dialog.save", R"({"defaultPath":"clips.json","filters":[{"name":"JSON"}]})",
         "dialogs.save_file", "dialogs.save_file(clips.json)", R"("/tmp/clips \"1\".json")"},
    };
    for (const Case& c : cases) {
        fake_.log.clear();
        // A dialog would block inside the page's message handling, so it is queued instead: no
        // script and no dialog call yet.
        EXPECT_TRUE(builtin(6, c.command, c.args).empty()) << c.command;
        EXPECT_FALSE(fake_.log.contains(c.call))
            << "no dialog inside the message's handling: " << c.command;
        const std::size_t before = scripts().size();
        // One pump shows the dialog and settles the call with exactly one script.
        fake_.app.pump();
        EXPECT_EQ(fake_.log.entries_named(c.call), std::vector<std::string>{c.entry});
        ASSERT_EQ(scripts().size(), before + 1) << c.command;
        EXPECT_EQ(scripts().back(), settled(6, true, c.reply)) << c.command;
    }

    // A false answer, a dialog with nothing chosen and a failing file chooser: false, null and the
    // failure text.
    fake_.dialogs.set_answer(false);
    fake_.dialogs.set_chosen_path(std::nullopt);
    builtin(7, "builtin:dialog.ask", R"({"message":"Sure?"})");
    builtin(8, "builtin:dialog.open", R"({"directory":true})");
    fake_.log.set_failure("dialogs.save_file", "no file chooser");
    builtin(9, "builtin:dialog.save", "{}");
    fake_.app.pump();
    const std::vector<std::string> all = scripts();
    // All three settle in a single pump, in the order they were posted.
    EXPECT_EQ(std::vector<std::string>(all.end() - 3, all.end()),
              (std::vector<std::string>{settled(7, true, "false"), settled(8, true, "null"),
                                        settled(9, false, "no file chooser")}));
}

TEST_F(PageBridgeTest, ListenGivesNewIdsAndUnlistenAlwaysAnswersNull) {
    // Listen ids count up from 1 across all event names, built-in ones included.
    EXPECT_EQ(builtin(1, "builtin:event.listen", R"({"event":"clip-added"})"),
              std::vector<std::string>{settled(1, true, "1")});
    EXPECT_EQ(builtin(2, "builtin:event.listen", R"({"event":"builtin:window-focused"})"),
              std::vector<std::string>{settled(2, true, "2")});
    // A listen without an event name is refused and uses up no id, so the next id at the end is 3.
    EXPECT_EQ(
        builtin(3, "builtin:event.listen", "{}"),
        std::vector<std::string>{settled(3, false, "builtin:event.listen needs an event name.")});
    // Unlisten answers null for a real id, the same id again, an unknown pair, a string id and no
    // arguments at all.
    for (const char* args : {R"({"event":"clip-added","id":1})", R"({"event":"clip-added","id":1})",
                             R"({"event":"never","id":9})", R"({"id":"2"})", "{}"}) {
        EXPECT_EQ(builtin(4, "builtin:event.unlisten", args),
                  std::vector<std::string>{settled(4, true, "null")})
            << args;
    }
    EXPECT_EQ(builtin(5, "builtin:event.listen", R"({"event":"clip-added"})"),
              std::vector<std::string>{settled(5, true, "3")});
}

TEST_F(PageBridgeTest, EventsReachThePageAsEmitCallsOnTheMainLoop) {
    // Emitting off the main thread only queues the emit; the page sees it after the next pump.
    std::thread([this] { EXPECT_TRUE(fake_.app.emit("clip-added", R"({"id":42})").ok()); }).join();
    EXPECT_TRUE(scripts().empty());
    fake_.app.pump();
    EXPECT_EQ(scripts(), std::vector<std::string>{"window.__tavrinelBridge && "
                                                  "window.__tavrinelBridge.__emit(\"clip-added\", "
                                                  "\"{\\\"id\\\":42}\");"});
    // The fake app also records the emit under its event name.
    EXPECT_EQ(fake_.app.emitted_named("clip-added").size(), 1u);

    // On the main thread the event goes out at once; a failing emit sends nothing.
    ASSERT_TRUE(fake_.app.emit("compact-mode-changed", "true").ok());
    // On the main thread the emit is written at once, without a pump.
    EXPECT_EQ(scripts().back(), emit_call("compact-mode-changed", "true"));
    fake_.log.set_failure("app.emit", "no page");
    EXPECT_FALSE(fake_.app.emit("clip-added", "2").ok());
    // Still two scripts: the pumped emit and compact-mode-changed; the failed emit added none.
    EXPECT_EQ(scripts().size(), 2u);
}

TEST_F(PageBridgeTest, WindowFocusAndBlurReachThePage) {
    fake_.app.send_window_event(WindowEventKind::Focused);
    fake_.app.send_window_event(WindowEventKind::Blurred);
    // A close request is not forwarded; only focus and blur become built-in page events with a
    // null payload.
    fake_.app.send_window_event(WindowEventKind::CloseRequested);
    EXPECT_EQ(scripts(), (std::vector<std::string>{emit_call("builtin:window-focused", "null"),
                                                   emit_call("builtin:window-blurred", "null")}));
}

TEST_F(PageBridgeTest, ExternalLinksGoToTheOpenerWithinItsScopeOnly) {
    // Only links inside the opener's scope are opened; file and ftp links are dropped without a
    // message.
    fake_.app.follow_external_link("https://example.org/plain");
    fake_.app.follow_external_link("file:///etc/passwd");
    fake_.app.follow_external_link("ftp://example.org/");
    EXPECT_EQ(fake_.opener.opened(), std::vector<std::string>{"https://example.org/plain"});

    fake_.log.set_failure("opener.open_url", "no browser");
    testing::internal::CaptureStderr();
    // mailto is inside the scope, so the open is attempted, and its failure is printed to standard
    // error.
    fake_.app.follow_external_link("mailto:a@example.org");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to open a link: no browser\n");

    fake_.log.clear_failure("opener.open_url");
    // Without permissions even https links are not opened; the failed mailto was never recorded,
    // so the count stays at one.
    fake_.app.configure_page_bridge(PageBridgeSettings{"Tavrinel", "0.1.21", {}});
    fake_.app.follow_external_link("https://example.org/other");
    EXPECT_EQ(fake_.opener.opened().size(), 1u) << "no permissions, no links";
}

TEST(PageScriptsTest, SettleAndEmitCarryEveryTextAsAStringLiteral) {
    // Quotes, newline and backslash are escaped; a closing script tag is left as it is.
    EXPECT_EQ(settle_call(12, false, "say \"hi\"\n\\ </script>"),
              "window.__tavrinelBridge && window.__tavrinelBridge.__settle(12, false, "
              "\"say \\\"hi\\\"\\n\\\\ </script>\");");
    EXPECT_EQ(emit_call("a\"b", "\x01\xff"),
              "window.__tavrinelBridge && window.__tavrinelBridge.__emit(\"a\\\"b\", "
              "\"\\u0001\xEF\xBF\xBD\");");
    EXPECT_EQ(js_string_literal("main"), "\"main\"");
}

// Reads the script sources from the source tree, in binary so the comparison is byte for byte.
std::string file_text(const std::string& name) {
    std::ifstream in(
        std::filesystem::path(TAVRINEL_SOURCE_DIR) / "src/platform/page_bridge/scripts" / name,
        std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PageScriptsTest, DocumentStartScriptsRunTheEmbeddedFilesWithTheirArguments) {
    // The name carries a quote so the test shows it passed as an escaped string literal.
    const std::vector<std::string> scripts =
        document_start_scripts("ma\"in", "() => (message) => send(message)");
    // Exactly four scripts, in this order. Each file is wrapped in parentheses and called: the
    // bridge with the send factory verbatim and the escaped name, two with no arguments, the drag
    // script with its attribute name.
    ASSERT_EQ(scripts.size(), 4u);
    EXPECT_EQ(scripts[0], "(" + file_text("bridge.js") +
                              ")(() => (message) => send(message), \"ma\\\"in\");\n");
    EXPECT_EQ(scripts[1], "(" + file_text("dialog.js") + ")();\n");
    EXPECT_EQ(scripts[2], "(" + file_text("link_opener.js") + ")();\n");
    EXPECT_EQ(scripts[3],
              "(" + file_text("drag_region.js") + ")(\"data-tavrinel-drag-region\");\n");
}

}  // namespace
}  // namespace tavrinel::platform::page_bridge
