// Fakes of the system services without windows: clipboard history, consent prompt, text
// recognition, launch at sign-in, packaging and the random generator. Answers are scripted.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/api/autostart.h"
#include "platform/api/consent_verifier.h"
#include "platform/api/packaged_startup.h"
#include "platform/api/random.h"
#include "platform/api/system_clipboard_history.h"
#include "platform/api/text_recognizer.h"
#include "platform/fake/recorder.h"

namespace tavrinel::platform::fake {

class FakeSystemClipboardHistory : public SystemClipboardHistory, private Recorder {
  public:
    // Recorder keeps a reference to `log`, so the log must outlive this fake; the same holds for
    // every fake in this header.
    explicit FakeSystemClipboardHistory(CallLog& log) : Recorder(log) {}

    // By default the history is disabled (status 2), as on a system without one.
    void set_listing(SystemHistoryListing listing);
    void set_restore_status(int status);
    void set_clear_history_result(bool cleared);

    Result<SystemHistoryListing> list_items() override;
    Result<int> restore_item(std::string_view id) override;
    Status clear_clipboard() override;
    bool clear_history() override;

  private:
    std::mutex mutex_;
    SystemHistoryListing listing_{kHistoryStatusDisabled, {}};
    // Scripted defaults: kHistoryRestoreSuccess for restores and false for clearing the history.
    int restore_status_ = kHistoryRestoreSuccess;
    bool clear_history_result_ = false;
};

// Scripted consent prompt: the test sets the availability and the outcome, and can check the
// thread of each prompt against the main thread.
class FakeConsentVerifier : public ConsentVerifier, private Recorder {
  public:
    explicit FakeConsentVerifier(CallLog& log) : Recorder(log) {}

    void set_availability(ConsentAvailability availability);
    void set_outcome(ConsentOutcome outcome);
    // Prompts started so far, and whether each was started on the main thread.
    std::vector<std::string> prompts() const;
    void set_main_thread(std::thread::id id);
    bool all_prompts_on_main_thread() const;

    Result<ConsentAvailability> check_availability() override;
    Result<std::unique_ptr<PendingConsent>> request_verification(std::string_view message) override;

  private:
    // Mutable so that the const readers prompts() and all_prompts_on_main_thread() can lock it.
    mutable std::mutex mutex_;
    // By default no consent device is present, and a prompt's scripted outcome is Verified.
    ConsentAvailability availability_ = ConsentAvailability::DeviceNotPresent;
    ConsentOutcome outcome_ = ConsentOutcome::Verified;
    std::vector<std::string> prompts_;
    // A default member initializer, so it holds the id of whichever thread constructs the fake.
    std::thread::id main_thread_ = std::this_thread::get_id();
    bool off_main_prompt_ = false;
};

class FakeTextRecognizer : public TextRecognizer, private Recorder {
  public:
    explicit FakeTextRecognizer(CallLog& log) : Recorder(log) {}

    void set_text(std::string text);

    Result<std::string> recognize(std::span<const std::uint8_t> encoded_image) override;

  private:
    std::mutex mutex_;
    // The scripted recognition result; empty by default.
    std::string text_;
};

class FakeAutostart : public Autostart, private Recorder {
  public:
    explicit FakeAutostart(CallLog& log) : Recorder(log) {}

    bool enabled() const;
    void set_enabled(bool enabled);
    std::vector<std::string> launch_args() const;

    Result<bool> is_enabled() override;
    Status enable(const std::vector<std::string>& launch_args) override;
    Status disable() override;

  private:
    // Mutable so the const readers enabled() and launch_args() can lock it.
    mutable std::mutex mutex_;
    // Launch at sign-in starts off, with no launch arguments stored.
    bool enabled_ = false;
    std::vector<std::string> launch_args_;
};

class FakePackagedStartup : public PackagedStartup, private Recorder {
  public:
    explicit FakePackagedStartup(CallLog& log) : Recorder(log) {}

    void set_packaged(bool packaged);
    void set_activating_task(std::optional<std::string> task_id);
    void set_find_result(StartupTaskFind result);
    void set_task_state(int state);
    // The state that request_enable ends in.
    void set_state_after_enable_request(int state);

    bool is_packaged() override;
    std::optional<std::string> activating_startup_task_id() override;
    StartupTaskFind find_task(std::string_view task_id) override;
    Result<int> task_state(std::string_view task_id) override;
    Result<int> request_enable(std::string_view task_id) override;
    Status disable(std::string_view task_id) override;

  private:
    std::mutex mutex_;
    bool packaged_ = false;
    std::optional<std::string> activating_task_;
    // Default-constructed until a test scripts one.
    StartupTaskFind find_result_;
    // A startup task starts disabled, and by default an enable request ends in
    // kStartupTaskEnabled.
    int state_ = kStartupTaskDisabled;
    int state_after_enable_ = kStartupTaskEnabled;
};

// Deterministic bytes: 0, 1, 2, ... continuing across calls, so tests can predict tokens.
class FakeRandom : public Random, private Recorder {
  public:
    explicit FakeRandom(CallLog& log) : Recorder(log) {}

    Status fill(std::span<std::uint8_t> out) override;

  private:
    std::mutex mutex_;
    // Being a uint8_t, the sequence wraps from 255 back to 0 once 256 bytes have been handed out.
    std::uint8_t next_ = 0;
};

}  // namespace tavrinel::platform::fake
