// Start-up on the fake platform with real settings and database files in a temporary folder:
// the default settings file, hidden starts, logged failures and every stopping step.
#include "shell/run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/fake/fake_platform.h"
#include "shell/desktop_runtime_state.h"
#include "shell/history_hooks.h"
#include "shell/sync_server_state.h"
#include "store/clip_database.h"
#include "support/temp_folder.h"

namespace tavrinel::shell {
namespace {

using platform::fake::FakePlatform;

// The byte-exact file a first start writes: two-space indent, keys in this fixed order,
// masterPasswordHash as JSON null and no newline after the closing brace.
constexpr const char* kDefaultSettingsFile = R"({
  "backgroundModeEnabled": true,
  "shortcut": "Alt+Shift+V",
  "darkModeEnabled": false,
  "themePreset": "win-slate",
  "launchOnStartupEnabled": true,
  "sensitiveClipsEnabled": false,
  "autoLockSensitiveClips": true,
  "masterPasswordHash": null,
  "windowsBiometricEnabled": false,
  "clipExpiryEnabled": false,
  "clipExpiryDays": 7,
  "clipStorageLimit": 200,
  "compactModeEnabled": false,
  "keepWindowOpenAfterPaste": false,
  "textInsertionMode": "clipboardPaste",
  "appOriginTrackingEnabled": true,
  "language": "en",
  "clipFilter": "all"
})";

// Binary mode keeps line endings byte for byte; a file that cannot be opened yields an empty
// string, since the stream copy adds nothing.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Binary mode, replacing any earlier content; tests use it to seed a settings file before start().
void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Runs the real run() against a FakePlatform in a temporary folder, with each setup hook replaced
// by a lambda that logs itself under a "hook." name and, where it checks, returns the failure
// injected for that name.
class StartupTest : public ::testing::Test {
  protected:
    StartupTest() {
        // The data folder is a subfolder of the temporary folder that the constructor does not
        // create.
        data_folder_ = folder_.path() / "data";
        fake_.app.set_data_folder(data_folder_);
        // The flag is logged as "dark" or "light"; an injected failure here makes the stop tests
        // end start-up at the window-effect step.
        hooks_.apply_window_effect = [this](platform::Platform&, bool dark) -> Status {
            fake_.log.record("hook.apply_window_effect", dark ? "dark" : "light");
            if (auto error = fake_.log.failure("hook.apply_window_effect"))
                return fail(*error);
            return {};
        };
        // Echoes the given text back as the registered shortcut unless a failure is injected.
        hooks_.register_global_shortcut = [this](platform::Platform&,
                                                 const std::string& text) -> Result<std::string> {
            fake_.log.record("hook.register_global_shortcut", text);
            if (auto error = fake_.log.failure("hook.register_global_shortcut")) {
                return fail(*error);
            }
            return text;
        };
        // before_import_ runs ahead of any injected failure, so a test can alter the newly created
        // database; without a failure the hook reports a disabled history with zero items.
        hooks_.import_system_history =
            [this](platform::Platform&,
                   const std::filesystem::path& db) -> Result<HistoryImportReport> {
            fake_.log.record("hook.import_system_history");
            if (before_import_)
                before_import_(db);
            if (auto error = fake_.log.failure("hook.import_system_history"))
                return fail(*error);
            return HistoryImportReport{"Windows clipboard history is disabled.", 0, false};
        };
        // Only the database file name is logged, not the full temporary path.
        hooks_.start_clipboard_monitor = [this](platform::Platform&, MonitorStart start) {
            fake_.log.record("hook.start_clipboard_monitor", start.db_path.filename().string());
        };
        hooks_.apply_full_window_mode = [this](platform::Platform&) -> Status {
            fake_.log.record("hook.apply_full_window_mode");
            if (auto error = fake_.log.failure("hook.apply_full_window_mode"))
                return fail(*error);
            return {};
        };
        // The compact hook never fails; only its call is logged.
        hooks_.apply_compact_window_mode = [this](platform::Platform&) -> Status {
            fake_.log.record("hook.apply_compact_window_mode");
            return {};
        };
    }

    // Waiting for the fake app's workers in the destructor body makes them finish before the
    // members, among them fake_ and folder_, are destroyed.
    ~StartupTest() override { fake_.app.wait_for_workers(); }

    // Runs start-up with standard error captured into stderr_.
    int start() {
        ::testing::internal::CaptureStderr();
        // The context factory always succeeds with a fresh AppContext, so these tests never stop
        // at context creation.
        int code = run(
            platform_,
            [] {
                return Result<std::unique_ptr<platform::AppContext>>(
                    std::make_unique<platform::AppContext>());
            },
            hooks_);
        // Each call replaces stderr_, so a test sees only its latest run's output.
        stderr_ = ::testing::internal::GetCapturedStderr();
        return code;
    }

    std::filesystem::path settings_file() const { return data_folder_ / "desktop-settings.json"; }

    test::TempFolder folder_;
    std::filesystem::path data_folder_;
    FakePlatform fake_;
    // fake_ is declared before platform_, so it is already constructed when fake_.platform()
    // initializes this view.
    platform::Platform platform_ = fake_.platform();
    SetupHooks hooks_;
    // Empty unless a test sets it; the import hook calls it only when set.
    std::function<void(const std::filesystem::path&)> before_import_;
    std::string stderr_;
};

TEST_F(StartupTest, FirstStartLeavesTheExactDefaultSettingsFileAndShowsTheFullWindow) {
    // On failure the captured standard error is printed, showing any logged setup line.
    ASSERT_EQ(start(), 0) << stderr_;
    EXPECT_EQ(read_file(settings_file()), kDefaultSettingsFile);
    EXPECT_EQ(stderr_, "");
    // Launch at sign-in defaults to on: the autostart entry now exists with "--autostart".
    EXPECT_TRUE(fake_.autostart.enabled());
    EXPECT_EQ(fake_.autostart.launch_args(), std::vector<std::string>{"--autostart"});
    EXPECT_TRUE(std::filesystem::exists(data_folder_ / "tavrinel.db"));
    EXPECT_TRUE(fake_.log.contains("hook.apply_full_window_mode"));
    // find returns null for a state that was never managed, which the asserts guard before the
    // dereferences below.
    auto app_state = fake_.app.states().find<AppState>();
    auto sync_state = fake_.app.states().find<SyncServerState>();
    ASSERT_NE(app_state, nullptr);
    ASSERT_NE(sync_state, nullptr);
    EXPECT_TRUE(app_state->database_keeper.has_value());
    // One clipboard lock for both states; the sync server starts stopped and empty.
    EXPECT_EQ(sync_state->clipboard_lock, app_state->clipboard_lock);
    // All three values are read through their own holders: running is false, the token is an empty
    // string and no stop has been requested.
    EXPECT_FALSE(*sync_state->running->lock().value());
    EXPECT_TRUE(sync_state->token->lock().value()->empty());
    EXPECT_FALSE(sync_state->stop->load());
}

TEST_F(StartupTest, StepsRunInTheirOrder) {
    ASSERT_EQ(start(), 0) << stderr_;
    const char* order[] = {"single_instance.claim",
                           "app.set_invoke_handler",
                           "app.run",
                           "autostart.is_enabled",
                           "hook.apply_window_effect",
                           "hook.register_global_shortcut",
                           "tray.create_menu_item",
                           "tray.create_menu",
                           "tray.create_icon",
                           "hook.import_system_history",
                           "hook.start_clipboard_monitor",
                           "hook.apply_full_window_mode"};
    // Each listed step's log index must be at least the previous step's, so the steps happen in
    // this relative order while other entries may fall between them.
    std::size_t last = 0;
    for (const char* name : order) {
        SCOPED_TRACE(name);
        auto at = fake_.log.index_of(name);
        ASSERT_TRUE(at.has_value());
        EXPECT_GE(*at, last);
        last = *at;
    }
    // Four tray items are expected, but only the first and last are pinned by id and text.
    auto tray = fake_.tray.items();
    ASSERT_EQ(tray.size(), 4u);
    EXPECT_EQ(tray[0].id, "open-quick");
    EXPECT_EQ(tray[0].text, "Open Quick Window");
    EXPECT_EQ(tray[3].id, "quit-app");
    EXPECT_EQ(tray[3].text, "Quit Tavrinel");
    ASSERT_TRUE(fake_.tray.icon().has_value());
    EXPECT_EQ(fake_.tray.icon()->id, "tavrinel-tray");
    EXPECT_EQ(fake_.tray.icon()->tooltip, "Tavrinel");
    EXPECT_FALSE(fake_.tray.icon()->menu_on_left_click);
}

// When the single-instance fake reports another instance, run returns before app.run, so no
// settings file is ever written and data_folder_, shared by both cases, stays empty.
TEST_F(StartupTest, LaterLaunchSaysWhatBecameOfItAndEnds) {
    struct Case {
        const char* why;
        const char* claim_failure;  // "" when the running instance took the launch
        int code;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {"handed over", "", 0, "Tavrinel is already running: its window was brought up.\n", ""},
        {"no answer", "The running Tavrinel instance did not answer within 5 seconds.", 1, "",
         "Failed to set up the single-instance guard: The running Tavrinel instance did not "
         "answer within 5 seconds.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FakePlatform fake;
        fake.app.set_data_folder(data_folder_);
        fake.single_instance.set_first_instance(false);
        // An empty text leaves the claim succeeding, so the launch is handed to the running
        // instance; any other text makes the claim fail with it.
        if (*c.claim_failure != '\0')
            fake.log.set_failure("single_instance.claim", c.claim_failure);
        platform::Platform platform = fake.platform();
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int code = run(
            platform,
            [] {
                return Result<std::unique_ptr<platform::AppContext>>(
                    std::make_unique<platform::AppContext>());
            },
            hooks_);
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(err, c.err);
        // Neither outcome reaches the app loop, which is what keeps the settings file absent for
        // the next case.
        EXPECT_FALSE(fake.log.contains("app.run"));
        EXPECT_FALSE(std::filesystem::exists(settings_file()));
    }
}

// A start is hidden when an argument is exactly "--autostart", in any position and compared with
// case and spaces, or when the activating startup task matches ignoring case with nothing
// appended: tavrinelSTARTUP counts, TavrinelStartup2 does not.
TEST_F(StartupTest, HiddenStartFollowsTheExactAutostartArgumentOrTheStartupTask) {
    struct Case {
        std::vector<std::string> command_line;
        std::optional<std::string> startup_task;
        bool hidden;
    };
    const Case cases[] = {
        {{"tavrinel"}, std::nullopt, false},
        {{"tavrinel", "--autostart"}, std::nullopt, true},
        {{"tavrinel", "--verbose", "--autostart", "x"}, std::nullopt, true},
        {{"--autostart"}, std::nullopt, true},
        {{"tavrinel", "--AUTOSTART"}, std::nullopt, false},
        {{"tavrinel", "--autostart "}, std::nullopt, false},
        {{"tavrinel"}, "tavrinelSTARTUP", true},
        {{"tavrinel"}, "TavrinelStartup2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.command_line) + " " + c.startup_task.value_or(""));
        // Each case gets its own folder, fake and hooks so one run's settings file cannot change
        // the next.
        test::TempFolder folder;
        FakePlatform fake(c.command_line);
        fake.app.set_data_folder(folder.path());
        fake.packaged_startup.set_activating_task(c.startup_task);
        SetupHooks hooks;
        bool shown = false;
        bool monitor = false;
        // Only the two watched hooks are set; every other SetupHooks member stays at its default.
        hooks.apply_full_window_mode = [&](platform::Platform&) -> Status {
            shown = true;
            return {};
        };
        hooks.start_clipboard_monitor = [&](platform::Platform&, MonitorStart) { monitor = true; };
        auto view = fake.platform();
        int code = run(
            view,
            [] {
                return Result<std::unique_ptr<platform::AppContext>>(
                    std::make_unique<platform::AppContext>());
            },
            hooks);
        EXPECT_EQ(code, 0);
        // The full-window hook runs exactly when the start is not hidden.
        EXPECT_EQ(shown, !c.hidden);
        // A hidden start still builds the tray and starts the monitor.
        EXPECT_TRUE(monitor);
        EXPECT_TRUE(fake.tray.icon().has_value());
    }
}

TEST_F(StartupTest, CompactModeInTheFileShowsTheCompactWindow) {
    std::filesystem::create_directories(data_folder_);
    // A file holding only compactModeEnabled is enough for start-up to pick the compact hook
    // instead of the full one.
    write_file(settings_file(), R"({"compactModeEnabled": true})");
    ASSERT_EQ(start(), 0) << stderr_;
    EXPECT_TRUE(fake_.log.contains("hook.apply_compact_window_mode"));
    EXPECT_FALSE(fake_.log.contains("hook.apply_full_window_mode"));
}

// The import failure is logged once with its prefix, start-up goes on to the window, and the same
// text becomes the history status in the backend reply.
TEST_F(StartupTest, FailingHistoryImportLeavesStartUpGoingWithItsStatus) {
    fake_.log.set_failure("hook.import_system_history", "access was refused");
    ASSERT_EQ(start(), 0) << stderr_;
    EXPECT_EQ(stderr_, "Clipboard history import failed: access was refused\n");
    EXPECT_TRUE(fake_.log.contains("hook.apply_full_window_mode"));

    // The command goes through the handler that run installed and blocks until the reply; the
    // payload is JSON text.
    auto status = fake_.app.invoke_and_wait("get_backend_status", "{}");
    ASSERT_TRUE(status.ok) << status.payload;
    auto reply = nlohmann::json::parse(status.payload);
    EXPECT_EQ(reply["historyStatus"], "Clipboard history import failed: access was refused");
    EXPECT_EQ(reply["importedHistoryItems"], 0);
    // After a failed import the listener mode names only the live monitor.
    EXPECT_EQ(reply["listenerMode"], "Live clipboard monitor");
}

TEST_F(StartupTest, TheSystemHistoryIsImportedIntoTheStoreAndItsStatus) {
    // install_history_hooks replaces the fixture's import stub, so the fake system history listing
    // flows into the store and the status counts.
    install_history_hooks(hooks_);
    platform::SystemHistoryItem item;
    item.id = "item-1";
    item.kind = platform::SystemHistoryContent::Text;
    item.text = "copied before the start";
    item.universal_time = 133000000000000000;
    fake_.system_history.set_listing({platform::kHistoryStatusSuccess, {item}});
    ASSERT_EQ(start(), 0) << stderr_;

    auto status = fake_.app.invoke_and_wait("get_backend_status", "{}");
    ASSERT_TRUE(status.ok) << status.payload;
    auto reply = nlohmann::json::parse(status.payload);
    EXPECT_EQ(reply["totalClips"], 1);
    EXPECT_EQ(reply["historyStatus"], "Imported 1 item(s) from Windows clipboard history.");
    EXPECT_EQ(reply["importedHistoryItems"], 1);
    EXPECT_EQ(reply["listenerMode"], "Windows history import + live clipboard monitor");

    // Without a system history, as on Linux: the disabled report.
    fake_.system_history.set_listing({platform::kHistoryStatusDisabled, {}});
    auto report = hooks_.import_system_history(platform_, data_folder_ / "tavrinel.db");
    ASSERT_TRUE(report.ok());
    EXPECT_FALSE(report->history_available);
}

// Expiry and a limit of five are both on, and each rule that fails logs its own line while the
// monitor and the window still start.
TEST_F(StartupTest, RetentionFailuresAreOnlyLogged) {
    std::filesystem::create_directories(data_folder_);
    write_file(settings_file(), R"({"clipExpiryEnabled": true, "clipStorageLimit": 5})");
    // Between creating the database and retention, take the table away so both rules fail.
    before_import_ = [](const std::filesystem::path& db) {
        auto connection = store::open_clip_database(db);
        ASSERT_TRUE(connection.ok());
        ASSERT_TRUE(connection->execute("DROP TABLE clips").ok());
    };
    ASSERT_EQ(start(), 0) << stderr_;
    EXPECT_NE(stderr_.find("Failed to apply clip expiry cleanup during startup: "),
              std::string::npos)
        << stderr_;
    EXPECT_NE(stderr_.find("Failed to enforce clip storage limit during startup: "),
              std::string::npos)
        << stderr_;
    EXPECT_TRUE(fake_.log.contains("hook.start_clipboard_monitor"));
    EXPECT_TRUE(fake_.log.contains("hook.apply_full_window_mode"));
}

TEST_F(StartupTest, ShortcutThatCannotBeRegisteredIsLoggedAndStartUpGoesOn) {
    // A shortcut that cannot be registered logs one line and does not stop the tray or the window.
    fake_.log.set_failure("hook.register_global_shortcut", "held by another program");
    ASSERT_EQ(start(), 0) << stderr_;
    EXPECT_EQ(stderr_,
              "Failed to register the Tavrinel shortcut during setup: held by another program\n");
    EXPECT_TRUE(fake_.tray.icon().has_value());
    EXPECT_TRUE(fake_.log.contains("hook.apply_full_window_mode"));
}

// When the autostart state cannot be read, the error is logged and the file stores
// launchOnStartupEnabled as false instead of the true default.
TEST_F(StartupTest, StartupSettingErrorTurnsLaunchAtSignInOff) {
    fake_.log.set_failure("autostart.is_enabled", "no autostart folder");
    ASSERT_EQ(start(), 0) << stderr_;
    EXPECT_EQ(stderr_,
              "Failed to apply Tavrinel startup setting during setup: no autostart folder\n");
    EXPECT_NE(read_file(settings_file()).find("\"launchOnStartupEnabled\": false"),
              std::string::npos);
}

// run first asks for a thread with an 8388608-byte stack, 8 MiB; if none starts it prints its
// line, returns 1 and never calls the factory, while a factory that fails or throws ends with
// kContextFailedExitCode and its message after the same prefix.
TEST_F(StartupTest, ContextIsBuiltOnAnEightMebibyteThreadOrStartUpEndsWithItsLine) {
    struct Case {
        const char* name;
        bool thread_fails;
        std::function<Result<std::unique_ptr<platform::AppContext>>()> factory;
        int code;
        std::string stderr_text;
    };
    const Case cases[] = {
        {"no thread", true, nullptr, 1, "unable to create thread with 8MiB stack\n"},
        {"factory fails", false,
         [] { return Result<std::unique_ptr<platform::AppContext>>(fail("no assets")); },
         kContextFailedExitCode, "The generated context failed during creation: no assets\n"},
        {"factory throws", false,
         []() -> Result<std::unique_ptr<platform::AppContext>> {
             throw std::runtime_error("boom");
         },
         kContextFailedExitCode, "The generated context failed during creation: boom\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform fake;
        fake.app.set_data_folder(data_folder_);
        if (c.thread_fails)
            fake.log.set_failure("system_io.run_on_new_thread", "no threads left");
        bool built = false;
        auto view = fake.platform();
        ::testing::internal::CaptureStderr();
        const int code = run(view,
                             [&]() -> Result<std::unique_ptr<platform::AppContext>> {
                                 built = true;
                                 return c.factory();
                             },
                             {});
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.stderr_text);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(built, !c.thread_fails);
        // Exactly one thread request per run, with the stack size as its only argument.
        EXPECT_EQ(fake.log.entries_named("system_io.run_on_new_thread"),
                  std::vector<std::string>{"system_io.run_on_new_thread(8388608)"});
    }
}

struct StopCase {
    const char* name;
    const char* failing_entry;  // injected failure, or "" when the case arranges its own
    const char* error;          // expected setup error ("" when it is the system's own text)
    const char* first_skipped;  // a log entry that must not appear
};

// Each stop case runs with StartupTest's hooks, temporary folder and fake.
class StartupStopTest : public StartupTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StartupStopTest, StoppingStepEndsStartUpWithItsTextAndNothingAfter) {
    const StopCase& c = GetParam();
    std::string name = c.name;
    if (*c.failing_entry != '\0')
        fake_.log.set_failure(c.failing_entry, "step broke");
    // The runtime's settings lock is poisoned by throwing while it is held, then the state is
    // managed ahead of start so start-up fails with the poisoned-lock message.
    if (name == "store settings") {
        auto runtime = std::make_shared<DesktopRuntimeState>();
        EXPECT_THROW(
            {
                auto held = runtime->settings.lock();
                throw std::runtime_error("holder failed");
            },
            std::runtime_error);
        fake_.app.states().manage(runtime);
    } else if (name == "save settings") {
        // The data folder is placed under a plain file so it cannot be created; the system's error
        // text is not compared.
        write_file(folder_.path() / "plain-file", "x");
        data_folder_ = folder_.path() / "plain-file" / "data";
        fake_.app.set_data_folder(data_folder_);
    } else if (name == "init database") {
        // A directory standing at the database path keeps the database from being created.
        std::filesystem::create_directories(data_folder_ / "tavrinel.db" / "in-the-way");
    }

    // Every stopping step makes run return 1 and report app.setup_failed exactly once.
    EXPECT_EQ(start(), 1);
    auto failed = fake_.log.entries_named("app.setup_failed");
    ASSERT_EQ(failed.size(), 1u);
    if (*c.error != '\0') {
        EXPECT_EQ(failed[0], std::string("app.setup_failed(") + c.error + ")");
    }
    EXPECT_FALSE(fake_.log.contains(c.first_skipped)) << c.first_skipped;
    // In the window case the monitor has already started, so the checks that nothing later ran and
    // that AppState was never managed apply only to the other steps.
    if (name != "show window") {
        // The window step is the last: before it, nothing after the failing step happened.
        EXPECT_FALSE(fake_.log.contains("hook.start_clipboard_monitor"));
        EXPECT_FALSE(fake_.log.contains("hook.apply_full_window_mode"));
        EXPECT_EQ(fake_.app.states().find<AppState>(), nullptr);
    }
}

// Cases follow the steps' order, and each first_skipped names an entry that the step's failure
// must keep from appearing.
INSTANTIATE_TEST_SUITE_P(
    EveryStoppingStep, StartupStopTest,
    ::testing::Values(
        StopCase{"store settings", "", "A shared application lock was poisoned.",
                 "hook.apply_window_effect"},
        StopCase{"save settings", "", "", "hook.apply_window_effect"},
        StopCase{"window effect", "hook.apply_window_effect", "step broke",
                 "hook.register_global_shortcut"},
        StopCase{"tray item", "tray.create_menu_item", "step broke", "tray.create_menu"},
        StopCase{"tray menu", "tray.create_menu", "step broke", "tray.create_icon"},
        StopCase{"tray icon", "tray.create_icon", "step broke", "hook.import_system_history"},
        StopCase{"init database", "", "", "hook.import_system_history"},
        StopCase{"show window", "hook.apply_full_window_mode", "step broke", "app.exit"}),
    [](const ::testing::TestParamInfo<StopCase>& param_info) {
        // Spaces become underscores because test parameter names may hold only letters, digits and
        // underscores.
        std::string name = param_info.param.name;
        for (char& ch : name) {
            if (ch == ' ')
                ch = '_';
        }
        return name;
    });

}  // namespace
}  // namespace tavrinel::shell
