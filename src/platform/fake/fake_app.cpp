// The fake host's main queue, pools and recorded traffic.
// Main-thread tasks posted from other threads wait until the test pumps the queue.
#include "platform/fake/fake_app.h"

namespace tavrinel::platform::fake {

// True as soon as the first answer arrives. A second delivery only raises answer_count(), so tests
// can see a duplicate answer without it changing this result.
bool InvokedCall::answered() const {
    return answer_count() > 0;
}

std::size_t InvokedCall::answer_count() const {
    std::lock_guard<std::mutex> held(mutex_);
    return answers_.size();
}

// Always the first answer, so a later duplicate delivery never changes what invoke_and_wait()
// returns. Callers must check answered() first.
InvokeOutcome InvokedCall::outcome() const {
    std::lock_guard<std::mutex> held(mutex_);
    return answers_.front();
}

// Appends rather than overwrites, so every answer is kept. It runs on whichever thread the
// responder is called from, which is why answers_ has its own mutex.
void InvokedCall::deliver(InvokeOutcome outcome) {
    std::lock_guard<std::mutex> held(mutex_);
    answers_.push_back(std::move(outcome));
}

FakeApp::FakeApp(CallLog& log, std::vector<std::string> command_line, Dialogs& dialogs,
                 Opener& opener, SystemIo& io)
    : log_(log),
      main_thread_(std::this_thread::get_id()),
      main_window_(std::make_unique<FakeWindow>(log, "main")),
      command_line_(std::move(command_line)),
      bridge_(bridge_loop(), dialogs, opener, io) {
    // The bridge is attached only once the main window exists, so page traffic always has a window
    // to answer into.
    bridge_.attach(*main_window_);
}

// Both pools are drained before any member is destroyed, so no running task can touch the log, the
// queue or the bridge after they are gone.
FakeApp::~FakeApp() {
    blocking_pool_.wait_idle();
    async_pool_.wait_idle();
}

// Only window() changes. The FakeWindow stays alive, so main_window(), the page bridge and
// send_window_event() keep using it.
void FakeApp::remove_main_window() {
    std::lock_guard<std::mutex> held(mutex_);
    window_removed_ = true;
}

void FakeApp::set_command_line(std::vector<std::string> command_line) {
    std::lock_guard<std::mutex> held(mutex_);
    command_line_ = std::move(command_line);
}

void FakeApp::set_data_folder(std::filesystem::path folder) {
    std::lock_guard<std::mutex> held(mutex_);
    data_folder_ = std::move(folder);
}

void FakeApp::set_stop_when_idle(bool stop) {
    std::lock_guard<std::mutex> held(mutex_);
    stop_when_idle_ = stop;
}

std::optional<int> FakeApp::exit_code() const {
    std::lock_guard<std::mutex> held(mutex_);
    return exit_code_;
}

std::optional<Theme> FakeApp::app_theme() const {
    std::lock_guard<std::mutex> held(mutex_);
    return app_theme_;
}

std::vector<EmittedEvent> FakeApp::emitted() const {
    std::lock_guard<std::mutex> held(mutex_);
    return emitted_;
}

std::vector<EmittedEvent> FakeApp::emitted_named(std::string_view event) const {
    std::vector<EmittedEvent> found;
    // Filters a copy taken under the lock, so mutex_ is not held while comparing.
    for (auto& e : emitted()) {
        if (e.event == event)
            found.push_back(e);
    }
    return found;
}

void FakeApp::notify() {
    {
        std::lock_guard<std::mutex> held(mutex_);
        // Bumping the generation wakes run_until() even when no task was queued, for example when
        // a worker thread delivers an answer.
        ++generation_;
    }
    changed_.notify_all();
}

// Each task is popped under the lock but run with it released. A task may therefore queue more
// tasks, and this same pump runs them too: a task that queues two more gives ran == 3.
std::size_t FakeApp::pump() {
    std::size_t ran = 0;
    for (;;) {
        Task task;
        {
            std::lock_guard<std::mutex> held(mutex_);
            if (main_queue_.empty())
                return ran;
            task = std::move(main_queue_.front());
            main_queue_.pop_front();
        }
        task();
        ++ran;
    }
}

void FakeApp::run_until(const std::function<bool()>& done) {
    for (;;) {
        std::uint64_t seen;
        {
            std::lock_guard<std::mutex> held(mutex_);
            // The generation is read before pumping. Any change during pump() or done() then makes
            // the wait below return at once, so no wakeup between the check and the sleep is lost.
            seen = generation_;
        }
        pump();
        if (done())
            return;
        std::unique_lock<std::mutex> held(mutex_);
        changed_.wait(held, [&] { return generation_ != seen || !main_queue_.empty(); });
    }
}

void FakeApp::wait_for_workers() {
    // An async task may queue blocking work and the other way round: wait until both rest.
    for (;;) {
        async_pool_.wait_idle();
        blocking_pool_.wait_idle();
        // A pool that looked idle may have taken new work from the other pool's last task while
        // that wait ran, so both pools are checked again before returning.
        if (async_pool_.idle() && blocking_pool_.idle())
            return;
    }
}

std::shared_ptr<InvokedCall> FakeApp::invoke(std::string command, std::string args_json) {
    auto call = std::make_shared<InvokedCall>();
    // The responder owns a reference to the call, so answers can arrive after the test drops its
    // pointer. Each delivery also notifies, which wakes run_until().
    InvokeResponder responder([this, call](InvokeOutcome outcome) {
        call->deliver(std::move(outcome));
        notify();
    });
    InvokeHandler handler;
    {
        std::lock_guard<std::mutex> held(mutex_);
        // The handler is copied under the lock and called without it, so it may itself call locked
        // methods such as set_invoke_handler() without deadlocking.
        handler = invoke_handler_;
    }
    log_.record("app.invoke", command);
    if (handler) {
        handler(InvokeRequest{std::move(command), std::move(args_json), std::move(responder)});
    } else {
        // With no handler, the rejection is delivered before invoke() returns, so the call is
        // already answered.
        responder.reject("No invoke handler is installed.");
    }
    return call;
}

void FakeApp::configure_page_bridge(page_bridge::PageBridgeSettings settings) {
    bridge_.configure(std::move(settings));
}

void FakeApp::post_from_page(std::string_view message_json) {
    bridge_.receive(*main_window_, main_window_->page_uri(), message_json);
}

void FakeApp::follow_external_link(const std::string& url) {
    bridge_.open_external_link(*main_window_, url);
}

InvokeOutcome FakeApp::invoke_and_wait(std::string command, std::string args_json) {
    auto call = invoke(std::move(command), std::move(args_json));
    // Pumps the main queue, so this works only on the main thread.
    run_until([&] { return call->answered(); });
    return call->outcome();
}

WindowEvent FakeApp::send_window_event(WindowEventKind kind) {
    // The handler gets the event by reference and may change it. The bridge is told of the event
    // even when no handler is installed.
    WindowEvent event{kind, false};
    WindowEventHandler handler;
    {
        std::lock_guard<std::mutex> held(mutex_);
        handler = window_event_handler_;
    }
    if (handler)
        handler(*main_window_, event);
    bridge_.window_event(*main_window_, kind);
    return event;
}

std::vector<std::string> FakeApp::command_line() {
    std::lock_guard<std::mutex> held(mutex_);
    return command_line_;
}

bool FakeApp::is_main_thread() {
    return std::this_thread::get_id() == main_thread_;
}

Status FakeApp::post_to_main(Task task) {
    if (auto error = log_.failure("app.post_to_main"))
        return fail(*error);
    // On the main thread the task runs inline before returning. From any other thread it waits in
    // the queue until pumped.
    if (is_main_thread()) {
        task();
        return {};
    }
    queue_main(std::move(task));
    return {};
}

page_bridge::BridgeLoop FakeApp::bridge_loop() {
    // In order: post (inline on the main thread, otherwise queued), always-queue, and blocking
    // work. None of them consults injected failures.
    auto post = [this](Task task) {
        if (is_main_thread()) {
            task();
        } else {
            queue_main(std::move(task));
        }
    };
    return {post, [this](Task task) { queue_main(std::move(task)); },
            [this](Task task) -> Status {
                blocking_pool_.submit(std::move(task));
                return {};
            }};
}

void FakeApp::queue_main(Task task) {
    {
        std::lock_guard<std::mutex> held(mutex_);
        main_queue_.push_back(std::move(task));
        ++generation_;
    }
    changed_.notify_all();
}

Status FakeApp::spawn_async(Task task) {
    if (auto error = log_.failure("app.spawn_async"))
        return fail(*error);
    async_pool_.submit(std::move(task));
    return {};
}

Status FakeApp::spawn_blocking(Task job) {
    if (auto error = log_.failure("app.spawn_blocking"))
        return fail(*error);
    blocking_pool_.submit(std::move(job));
    return {};
}

void FakeApp::exit(int code) {
    log_.record("app.exit", std::to_string(code));
    {
        std::lock_guard<std::mutex> held(mutex_);
        // The first exit code wins. Later exits are still logged and still wake the loops.
        if (!exit_code_)
            exit_code_ = code;
        ++generation_;
    }
    changed_.notify_all();
}

Result<std::filesystem::path> FakeApp::data_folder() {
    // Recorded before the failure check, so failed calls also appear in the log.
    log_.record("app.data_folder");
    if (auto error = log_.failure("app.data_folder"))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    if (data_folder_.empty())
        return fail("No data folder was set for the fake application.");
    return data_folder_;
}

Status FakeApp::emit(std::string_view event, std::string payload_json) {
    log_.record("app.emit", event);
    if (auto error = log_.failure("app.emit"))
        return fail(*error);
    {
        std::lock_guard<std::mutex> held(mutex_);
        // The payload is copied into emitted_ before being moved on to the bridge.
        emitted_.push_back({std::string(event), payload_json});
    }
    bridge_.emit(event, std::move(payload_json));
    return {};
}

Status FakeApp::set_theme(Theme theme) {
    // Logs "dark" for Theme::Dark and "light" for any other value.
    log_.record("app.set_theme", theme == Theme::Dark ? "dark" : "light");
    if (auto error = log_.failure("app.set_theme"))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    app_theme_ = theme;
    return {};
}

Window* FakeApp::window(std::string_view label) {
    std::lock_guard<std::mutex> held(mutex_);
    // Only the main window's own label finds it, and after remove_main_window() every label gets
    // null.
    if (window_removed_ || label != main_window_->label())
        return nullptr;
    return main_window_.get();
}

void FakeApp::set_invoke_handler(InvokeHandler handler) {
    log_.record("app.set_invoke_handler");
    // The bridge gets a copy before the handler is moved into invoke_handler_.
    bridge_.set_invoke_handler(handler);
    std::lock_guard<std::mutex> held(mutex_);
    invoke_handler_ = std::move(handler);
}

void FakeApp::set_window_event_handler(WindowEventHandler handler) {
    log_.record("app.set_window_event_handler");
    std::lock_guard<std::mutex> held(mutex_);
    window_event_handler_ = std::move(handler);
}

int FakeApp::run(std::unique_ptr<AppContext> context, SetupHook setup) {
    log_.record("app.run");
    // An injected failure returns 1 before the context is stored or setup runs.
    if (auto error = log_.failure("app.run"))
        return 1;
    {
        std::lock_guard<std::mutex> held(mutex_);
        context_ = std::move(context);
    }
    if (setup) {
        Status status = setup();
        if (!status.ok()) {
            log_.record("app.setup_failed", status.error());
            return 1;
        }
    }
    for (;;) {
        // An exit code takes precedence over stop-when-idle. With the default stop_when_idle_ and
        // nothing queued after setup, run() returns 0 straight after the first pump.
        pump();
        std::unique_lock<std::mutex> held(mutex_);
        if (exit_code_)
            return *exit_code_;
        if (stop_when_idle_ && main_queue_.empty())
            return 0;
        changed_.wait(held, [&] { return exit_code_.has_value() || !main_queue_.empty(); });
    }
}

}  // namespace tavrinel::platform::fake
