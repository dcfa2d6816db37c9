// Fixture of the command tests: the fake platform as start-up leaves it (runtime state, the
// default shortcut registered, launch at sign-in on, the settings stored and written, AppState
// over a real database in the data folder) and calls through the real command table.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/image_codec.h"
#include "platform/linux/posix_system_io.h"
#include "shell/app_state.h"
#include "shell/commands/command_table.h"
#include "shell/commands/dispatcher.h"
#include "shell/launch_at_sign_in.h"
#include "shell/live_settings_access.h"
#include "shell/settings/settings_file.h"
#include "shell/window/global_shortcut.h"
#include "shell/window_test_fixture.h"
#include "store/clip_database.h"
#include "store/clip_records.h"
#include "store/save_clip.h"

namespace tavrinel::shell::commands {

using Json = nlohmann::ordered_json;

// Stores a 2x2 image copied from "Editor" in `db_path`; its id.
inline std::int64_t save_small_image(const std::filesystem::path& db_path) {
    // Two by two pixels with 16 bytes, four per pixel, every byte set to 200; the clip is built
    // from them with both optional arguments left empty.
    DecodedImage image;
    image.width = 2;
    image.height = 2;
    image.pixels.assign(16, 200);
    auto clip = store::build_image_clip(image, std::nullopt, std::nullopt);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value; a failed build is recorded and the test goes on.
    EXPECT_TRUE(clip.ok());
    clip->copied_from_app = "Editor";
    auto saved = store::save_captured_clip(db_path, *clip, false);
    EXPECT_TRUE(saved.ok() && saved->has_value());
    // The id is 0 when the save failed or stored nothing, so the caller still gets a number after
    // the recorded failure.
    return saved.ok() && saved->has_value() ? (*saved)->id : 0;
}

// Makes `guarded` report the poisoned-lock text from now on.
template <class G>
void poison(G& guarded) {
    // The guard from lock() is still alive when the exception leaves the try block, so it is
    // destroyed during unwinding. The exception is swallowed, and the caller carries on with the
    // lock left in that state.
    try {
        auto held = guarded.lock();
        throw std::runtime_error("holder failed");
    } catch (const std::runtime_error&) {
    }
}

// fake_, platform_, runtime_ and data_folder_ are used here without being declared, so they come
// from window::WindowTest, whose constructor has already run when this one starts.
class CommandTest : public window::WindowTest {
  protected:
    // `capture` is the capture status the history starts with.
    explicit CommandTest(CaptureStatus capture = {"Live clipboard monitor", "Started.", 2}) {
        // Every call the fake app receives goes to dispatch_invoke over table_. The lambda holds
        // this, so the handler must not outlive the fixture.
        fake_.app.set_invoke_handler([this](platform::InvokeRequest request) {
            dispatch_invoke(platform_, table_, std::move(request));
        });
        // The database is created in the data folder before AppState is built over its path.
        db_path_ = data_folder_ / store::kClipDatabaseFileName;
        EXPECT_TRUE(
            store::init_clip_database(tavrinel::platform::native_system_io(), db_path_).ok());
        state_ = std::make_shared<AppState>(db_path_, new_shared_clipboard(), new_suppressed_hash(),
                                            std::move(capture));
        // Registering the state with the fake app is what lets commands that take the state
        // receive state_.
        fake_.app.states().manage(state_);

        // The shortcut, launch at sign-in, the live settings and the settings file are set in
        // start-up order, and each step is expected to succeed. The settings are normalized before
        // they are stored and written.
        EXPECT_TRUE(window::register_global_shortcut(platform_, "Alt+Shift+V").ok());
        EXPECT_TRUE(set_packaged_startup(platform_, true).ok());
        const auto started =
            settings::normalize_desktop_settings(settings::default_desktop_settings());
        EXPECT_TRUE(store_desktop_settings(platform_, started).ok());
        EXPECT_TRUE(
            settings::save_desktop_settings(platform_.system_io, settings_path(), started).ok());
        // Clearing the log after set-up leaves only the entries that come from each test's own
        // calls.
        fake_.log.clear();
    }
    // Async command tasks may still be running when a test ends; waiting here keeps them from
    // touching members after those are destroyed.
    ~CommandTest() override { fake_.app.wait_for_workers(); }

    platform::InvokeOutcome invoke(const std::string& command, const Json& args = Json::object()) {
        // The arguments are serialized to JSON text; the default is an empty object, which is how
        // a call with no arguments is sent.
        return fake_.app.invoke_and_wait(command, args.dump());
    }
    // The reply of a call that must succeed.
    Json reply(const std::string& command, const Json& args = Json::object()) {
        auto outcome = invoke(command, args);
        EXPECT_TRUE(outcome.ok) << command << ": " << outcome.payload;
        // A failed call gives a null Json instead of trying to parse the error text.
        return outcome.ok ? Json::parse(outcome.payload) : Json();
    }
    // The error text of a call that must fail.
    std::string error(const std::string& command, const Json& args = Json::object()) {
        auto outcome = invoke(command, args);
        EXPECT_FALSE(outcome.ok) << command << " succeeded: " << outcome.payload;
        return outcome.payload;
    }

    std::filesystem::path settings_path() { return data_folder_ / settings::kSettingsFileName; }
    std::string settings_file_bytes() {
        std::ifstream in(settings_path(), std::ios::binary);
        // Reads the whole file byte for byte; a file that cannot be opened yields an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> registered_shortcuts() {
        std::vector<std::string> texts;
        for (const auto& hotkey : fake_.shortcuts.registered())
            texts.push_back(platform::fake::hotkey_text(hotkey));
        return texts;
    }
    std::optional<std::string> recorded_shortcut() {
        // lock() yields a result holding a guard. The first * takes the guard and the second the
        // guarded value, which is copied into the return value before the guard is released.
        return **runtime_->registered_shortcut.lock();
    }
    CaptureStatus capture_status() { return **state_->capture_status.lock(); }
    std::optional<std::string> suppressed_hash() { return **state_->suppressed_hash->lock(); }

    std::int64_t save_text(const std::string& text, bool locked = false,
                           std::optional<std::string> html = std::nullopt) {
        auto clip = store::build_clipboard_text_clip(text, std::move(html));
        // The flag is set on the built clip before saving, so a locked clip is stored locked from
        // the start.
        EXPECT_TRUE(clip.has_value());
        clip->is_locked = locked;
        auto saved = store::save_captured_clip(db_path_, *clip, false);
        EXPECT_TRUE(saved.ok() && saved->has_value());
        return saved.ok() && saved->has_value() ? (*saved)->id : 0;
    }

    // Each fixture holds its own table. The invoke handler reads this member, and the default
    // initializer fills it before the constructor body installs that handler.
    std::vector<Command> table_ = command_table();
    std::filesystem::path db_path_;
    std::shared_ptr<AppState> state_;
};

}  // namespace tavrinel::shell::commands
