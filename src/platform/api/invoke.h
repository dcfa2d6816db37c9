// The invoke entry point: the host hands each call of the page to one handler of the core,
// together with a responder that delivers exactly one answer back to the page.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace tavrinel::platform {

// One answer: on success `payload` is the reply as JSON text; on failure the error text.
struct InvokeOutcome {
    bool ok = false;
    std::string payload;
};

// Delivers one answer for one call. Copies share the call: the first resolve() or reject()
// wins and later ones are ignored. Callable from any thread; the host marshals the answer to
// its main loop. If every copy is dropped unanswered, the call is rejected with
// kUnansweredCallMessage so the page never waits forever.
class InvokeResponder {
  public:
    using Deliver = std::function<void(InvokeOutcome)>;
    static constexpr const char* kUnansweredCallMessage = "The command ended without an answer.";

    explicit InvokeResponder(Deliver deliver) : call_(std::make_shared<Call>(std::move(deliver))) {}

    // Answers with a JSON value (text). Returns false when the call was already answered.
    bool resolve(std::string json) { return call_->answer({true, std::move(json)}); }
    // Answers with an error text. Returns false when the call was already answered.
    bool reject(std::string error) { return call_->answer({false, std::move(error)}); }
    bool answered() const { return call_->answered.load(); }

  private:
    struct Call {
        explicit Call(Deliver d) : deliver(std::move(d)) {}
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        ~Call() { answer({false, kUnansweredCallMessage}); }
        bool answer(InvokeOutcome outcome) {
            if (answered.exchange(true))
                return false;
            if (deliver)
                deliver(std::move(outcome));
            return true;
        }
        Deliver deliver;
        std::atomic<bool> answered{false};
    };
    std::shared_ptr<Call> call_;
};

struct InvokeRequest {
    std::string command;    // the command name as the page sent it
    std::string args_json;  // the arguments object as JSON text ("{}" when none were sent)
    InvokeResponder responder;
};

// Called by the host on its main thread for every call that is not a built-in operation.
using InvokeHandler = std::function<void(InvokeRequest)>;

}  // namespace tavrinel::platform
