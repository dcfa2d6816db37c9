// Scripted answers of the fake system services.
// Injected failures use the entry names "history.list_items", "autostart.enable", and so on.
#include "platform/fake/fake_system_services.h"

namespace tavrinel::platform::fake {

// Each setter stores its value under the mutex and affects only calls made afterwards.
void FakeSystemClipboardHistory::set_listing(SystemHistoryListing listing) {
    std::lock_guard<std::mutex> held(mutex_);
    listing_ = std::move(listing);
}
void FakeSystemClipboardHistory::set_restore_status(int status) {
    std::lock_guard<std::mutex> held(mutex_);
    restore_status_ = status;
}
void FakeSystemClipboardHistory::set_clear_history_result(bool cleared) {
    std::lock_guard<std::mutex> held(mutex_);
    clear_history_result_ = cleared;
}

// Returns a copy of the scripted listing; the same listing comes back on every call until
// set_listing changes it.
Result<SystemHistoryListing> FakeSystemClipboardHistory::list_items() {
    if (auto error = call("history.list_items"))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    return listing_;
}

// The id is only logged; every id gets the same scripted status.
Result<int> FakeSystemClipboardHistory::restore_item(std::string_view id) {
    if (auto error = call("history.restore_item", id))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    return restore_status_;
}

// Nothing is stored; only the log and an injected failure tell calls apart.
Status FakeSystemClipboardHistory::clear_clipboard() {
    if (auto error = call("history.clear_clipboard"))
        return fail(*error);
    return {};
}

// The bool result turns an injected failure into false, the same answer as a scripted false; only
// the log tells them apart.
bool FakeSystemClipboardHistory::clear_history() {
    if (call("history.clear_history"))
        return false;
    std::lock_guard<std::mutex> held(mutex_);
    return clear_history_result_;
}

namespace {

// Holds an outcome fixed at request time; wait returns it at once without blocking.
class FakePendingConsent : public PendingConsent {
  public:
    explicit FakePendingConsent(ConsentOutcome outcome) : outcome_(outcome) {}
    Result<ConsentOutcome> wait() override { return outcome_; }

  private:
    ConsentOutcome outcome_;
};

}  // namespace

void FakeConsentVerifier::set_availability(ConsentAvailability availability) {
    std::lock_guard<std::mutex> held(mutex_);
    availability_ = availability;
}
void FakeConsentVerifier::set_outcome(ConsentOutcome outcome) {
    std::lock_guard<std::mutex> held(mutex_);
    outcome_ = outcome;
}
std::vector<std::string> FakeConsentVerifier::prompts() const {
    std::lock_guard<std::mutex> held(mutex_);
    return prompts_;
}
// request_verification compares the calling thread against this id, so prompts are judged against
// whichever id was set last.
void FakeConsentVerifier::set_main_thread(std::thread::id id) {
    std::lock_guard<std::mutex> held(mutex_);
    main_thread_ = id;
}
// The flag is set in request_verification and never cleared here, so one prompt from another
// thread makes this false for the rest of the test.
bool FakeConsentVerifier::all_prompts_on_main_thread() const {
    std::lock_guard<std::mutex> held(mutex_);
    return !off_main_prompt_;
}

Result<ConsentAvailability> FakeConsentVerifier::check_availability() {
    if (auto error = call("consent.check_availability"))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    return availability_;
}

// On an injected failure the prompt is neither stored nor checked for its thread. The outcome is
// copied into the pending consent, so a later set_outcome does not change it.
Result<std::unique_ptr<PendingConsent>> FakeConsentVerifier::request_verification(
    std::string_view message) {
    if (auto error = call("consent.request_verification", message))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    prompts_.emplace_back(message);
    if (std::this_thread::get_id() != main_thread_)
        off_main_prompt_ = true;
    return std::unique_ptr<PendingConsent>(std::make_unique<FakePendingConsent>(outcome_));
}

void FakeTextRecognizer::set_text(std::string text) {
    std::lock_guard<std::mutex> held(mutex_);
    text_ = std::move(text);
}

// Logs only the image size in bytes, such as "1024". The bytes are not looked at, and the scripted
// text is returned for any image.
Result<std::string> FakeTextRecognizer::recognize(std::span<const std::uint8_t> encoded_image) {
    if (auto error = call("ocr.recognize", std::to_string(encoded_image.size()))) {
        return fail(*error);
    }
    std::lock_guard<std::mutex> held(mutex_);
    return text_;
}

bool FakeAutostart::enabled() const {
    std::lock_guard<std::mutex> held(mutex_);
    return enabled_;
}
void FakeAutostart::set_enabled(bool enabled) {
    std::lock_guard<std::mutex> held(mutex_);
    enabled_ = enabled;
}
std::vector<std::string> FakeAutostart::launch_args() const {
    std::lock_guard<std::mutex> held(mutex_);
    return launch_args_;
}

// enabled() takes the mutex itself, so this method must not hold mutex_ when calling it.
Result<bool> FakeAutostart::is_enabled() {
    if (auto error = call("autostart.is_enabled"))
        return fail(*error);
    return enabled();
}

// Arguments are joined with single spaces: {"--minimized", "--quiet"} logs "--minimized --quiet",
// and no arguments log an empty detail. On success the arguments replace those of any earlier
// enable.
Status FakeAutostart::enable(const std::vector<std::string>& launch_args) {
    std::string detail;
    for (const auto& arg : launch_args)
        detail += (detail.empty() ? "" : " ") + arg;
    if (auto error = call("autostart.enable", detail))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    enabled_ = true;
    launch_args_ = launch_args;
    return {};
}

// Leaves launch_args_ as they were, so launch_args still shows the arguments of the last enable.
Status FakeAutostart::disable() {
    if (auto error = call("autostart.disable"))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    enabled_ = false;
    return {};
}

void FakePackagedStartup::set_packaged(bool packaged) {
    std::lock_guard<std::mutex> held(mutex_);
    packaged_ = packaged;
}
void FakePackagedStartup::set_activating_task(std::optional<std::string> task_id) {
    std::lock_guard<std::mutex> held(mutex_);
    activating_task_ = std::move(task_id);
}
void FakePackagedStartup::set_find_result(StartupTaskFind result) {
    std::lock_guard<std::mutex> held(mutex_);
    find_result_ = std::move(result);
}
void FakePackagedStartup::set_task_state(int state) {
    std::lock_guard<std::mutex> held(mutex_);
    state_ = state;
}
void FakePackagedStartup::set_state_after_enable_request(int state) {
    std::lock_guard<std::mutex> held(mutex_);
    state_after_enable_ = state;
}

// This and the next two methods log their call but ignore any injected failure, since their return
// types carry no error.
bool FakePackagedStartup::is_packaged() {
    call("packaged.is_packaged");
    std::lock_guard<std::mutex> held(mutex_);
    return packaged_;
}

std::optional<std::string> FakePackagedStartup::activating_startup_task_id() {
    call("packaged.activating_startup_task_id");
    std::lock_guard<std::mutex> held(mutex_);
    return activating_task_;
}

// Every task id gets the same scripted result.
StartupTaskFind FakePackagedStartup::find_task(std::string_view task_id) {
    call("packaged.find_task", task_id);
    std::lock_guard<std::mutex> held(mutex_);
    return find_result_;
}

Result<int> FakePackagedStartup::task_state(std::string_view task_id) {
    if (auto error = call("packaged.task_state", task_id))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    return state_;
}

// The new state persists, so later task_state calls report it too.
Result<int> FakePackagedStartup::request_enable(std::string_view task_id) {
    if (auto error = call("packaged.request_enable", task_id))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    state_ = state_after_enable_;
    return state_;
}

// Only an enabled task becomes disabled; any other state, such as one set by set_task_state, is
// kept unchanged.
Status FakePackagedStartup::disable(std::string_view task_id) {
    if (auto error = call("packaged.disable", task_id))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    if (state_ == kStartupTaskEnabled)
        state_ = kStartupTaskDisabled;
    return {};
}

// Bytes come from a counter that continues across calls. If it stands at n, a 3-byte fill writes
// n, n+1, n+2 and the next fill starts at n+3, each value reduced modulo 256 when stored. An
// injected failure leaves the buffer untouched.
Status FakeRandom::fill(std::span<std::uint8_t> out) {
    if (auto error = call("random.fill", std::to_string(out.size())))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    for (auto& byte : out)
        byte = next_++;
    return {};
}

}  // namespace tavrinel::platform::fake
