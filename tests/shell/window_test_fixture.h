// Fixture of the window-layer tests: a fake platform with the runtime state registered and a
// data folder of its own, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "shell/desktop_runtime_state.h"
#include "shell/window/compact_anchor.h"
#include "support/temp_folder.h"

namespace tavrinel::shell::window {

// Each test gets a fresh fixture, so the fake platform, its log and the temporary data folder
// never carry over from one test to the next.
class WindowTest : public testing::Test {
  protected:
    // The data folder is set before the runtime state is registered, and the registered object is
    // the same shared one the helpers below read and write through runtime_.
    WindowTest() {
        fake_.app.set_data_folder(data_folder_);
        runtime_ = std::make_shared<DesktopRuntimeState>();
        fake_.app.states().manage(runtime_);
    }
    // The destructor body runs before any member is destroyed, so background work from the caret
    // finders (when registered) and from the app's workers ends while fake_ and the data folder
    // still exist.
    ~WindowTest() override {
        if (auto finders = fake_.app.states().find<CaretFinders>())
            finders->wait_until_idle();
        fake_.app.wait_for_workers();
    }

    // Each accessor takes the lock only for the full expression, so the getters return copies and
    // the setters replace the whole value.
    settings::DesktopSettings live_settings() { return **runtime_->settings.lock(); }
    void set_live_settings(const settings::DesktopSettings& s) { **runtime_->settings.lock() = s; }
    std::optional<platform::WindowHandle> previous_window() {
        return **runtime_->previous_window.lock();
    }
    void set_previous_window(std::optional<platform::WindowHandle> window) {
        **runtime_->previous_window.lock() = window;
    }
    platform::fake::FakeWindowState window_state() { return fake_.app.main_window()->state(); }
    void set_window_state(const platform::fake::FakeWindowState& s) {
        fake_.app.main_window()->set_state(s);
    }
    // The names of the window calls, in order.
    std::vector<std::string> window_calls() {
        std::vector<std::string> calls;
        for (const std::string& entry : fake_.log.entries()) {
            // rfind at position 0 is a prefix test, and cutting at '(' drops the arguments:
            // "window.show(1)" gives "window.show", while an entry with no '(' is kept whole
            // because find returns npos.
            if (entry.rfind("window.", 0) == 0)
                calls.push_back(entry.substr(0, entry.find('(')));
        }
        return calls;
    }
    // Gives the JSON payload of each emitted event with this name, in the order emitted_named
    // lists them.
    std::vector<std::string> event_payloads(std::string_view event) {
        std::vector<std::string> payloads;
        for (const auto& e : fake_.app.emitted_named(event))
            payloads.push_back(e.payload_json);
        return payloads;
    }

    test::TempFolder data_root_;
    // Members are built in declaration order, so data_root_ exists before its path is read here,
    // and fake_ exists before platform_ is taken from it.
    std::filesystem::path data_folder_ = data_root_.path();
    platform::fake::FakePlatform fake_;
    platform::Platform platform_ = fake_.platform();
    std::shared_ptr<DesktopRuntimeState> runtime_;
};

}  // namespace tavrinel::shell::window
