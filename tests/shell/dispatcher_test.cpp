// Tests of the command dispatcher on the fake platform: names, argument decoding and its
// texts, inline and async runs, and exactly one answer per call.
#include "shell/commands/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "shell/commands/blocking.h"

namespace tavrinel::shell::commands {
namespace {

using platform::fake::FakePlatform;

// Uses a table of three test commands instead of the real one, covering the ways a command gets
// its inputs: the managed AppState, the platform, and decoded arguments.
class DispatcherTest : public ::testing::Test {
  protected:
    DispatcherTest() {
        // echo_flag runs inline, echoes its decoded arguments and reports whether its body ran on
        // the main thread. bodies_run_ counts how often the body was entered.
        table_ = {
            command(
                "echo_flag", RunMode::Inline,
                [this](std::shared_ptr<AppState>, bool flag,
                       std::optional<std::string> note) -> Result<Reply> {
                    ++bodies_run_;
                    Reply reply = Reply::object();
                    reply["flag"] = flag;
                    // An absent note and a JSON null both arrive as an empty optional and come out
                    // as null.
                    reply["note"] = note ? Reply(*note) : Reply(nullptr);
                    reply["onMain"] = fake_.app.is_main_thread();
                    return reply;
                },
                state(), required("flag", json::boolean()), optional("note", json::string())),
            command(
                "count_ids", RunMode::Async,
                [](platform::Platform& platform, std::vector<std::int64_t> ids) -> Result<Reply> {
                    // is_main_thread is read in the body itself, before run_blocking, so onMain
                    // tells where the async body runs; for [1,2,3] the sum is 6.
                    bool on_main = platform.app.is_main_thread();
                    auto sum =
                        run_blocking<std::int64_t>(platform.app, [ids]() -> Result<std::int64_t> {
                            std::int64_t total = 0;
                            for (auto id : ids)
                                total += id;
                            return total;
                        });
                    // An error from the blocking job becomes the command's error text unchanged.
                    if (!sum.ok())
                        return std::move(sum).take_error();
                    return Reply{{"sum", *sum}, {"onMain", on_main}};
                },
                app(), required("ids", json::sequence(json::i64()))),
            command(
                "read_status", RunMode::Inline,
                [](std::shared_ptr<AppState> app_state) -> Result<Reply> {
                    // TAVRINEL_TRY returns the lock's error from the body when capture_status is
                    // poisoned, and the poisoned-lock test reads that error as the payload.
                    TAVRINEL_TRY(auto status, app_state->capture_status.lock());
                    return Reply(status->history_status);
                },
                state()),
        };
        // The handler is installed after table_ is filled, and it dispatches over the fake
        // platform's handle.
        fake_.app.set_invoke_handler([this](platform::InvokeRequest request) {
            dispatch_invoke(platform_, table_, std::move(request));
        });
    }

    // Waits for async tasks before table_, fake_ and the counter they use are destroyed.
    ~DispatcherTest() override { fake_.app.wait_for_workers(); }

    // Commands that take state() fail until an AppState is managed. None of the three commands
    // here uses the database path.
    void register_app_state() {
        fake_.app.states().manage(std::make_shared<AppState>(
            "/tmp/none.db", new_shared_clipboard(), new_suppressed_hash(),
            CaptureStatus{"Live clipboard monitor", "ready", 0}));
    }

    // fake_ is declared before platform_, which is initialized from fake_.platform().
    FakePlatform fake_;
    platform::Platform platform_ = fake_.platform();
    std::vector<Command> table_;
    int bodies_run_ = 0;
};

// One call with a name for the trace, the expected success flag and the exact payload, which is
// either the reply JSON or the error text.
struct CallCase {
    const char* name;
    const char* command;
    const char* args;
    bool ok;
    const char* answer;
};

TEST_F(DispatcherTest, AnswersEachCallWithTheExactReplyOrErrorText) {
    register_app_state();
    // Unknown keys are ignored. Null counts as absent for an optional key but not for a required
    // one. The missing required key is reported before the bad optional one, and command names
    // match only with the same letter case.
    const CallCase cases[] = {
        {"plain", "echo_flag", R"({"flag":true})", true,
         R"({"flag":true,"note":null,"onMain":true})"},
        {"extra keys ignored", "echo_flag", R"({"flag":false,"other":[1,{}],"x":null})", true,
         R"({"flag":false,"note":null,"onMain":true})"},
        {"optional given", "echo_flag", R"({"flag":true,"note":"hi"})", true,
         R"({"flag":true,"note":"hi","onMain":true})"},
        {"optional null is absent", "echo_flag", R"({"flag":true,"note":null})", true,
         R"({"flag":true,"note":null,"onMain":true})"},
        {"missing key", "echo_flag", R"({})", false, "command echo_flag missing required key flag"},
        {"wrong type", "echo_flag", R"({"flag":1})", false,
         "invalid args `flag` for command `echo_flag`: invalid type: integer `1`, expected a "
         "boolean"},
        {"null for required", "echo_flag", R"({"flag":null})", false,
         "invalid args `flag` for command `echo_flag`: invalid type: null, expected a boolean"},
        {"optional of wrong type", "echo_flag", R"({"flag":true,"note":5})", false,
         "invalid args `note` for command `echo_flag`: invalid type: integer `5`, expected a "
         "string"},
        {"first bad key wins", "echo_flag", R"({"note":5})", false,
         "command echo_flag missing required key flag"},
        {"other letter case", "Echo_Flag", R"({"flag":true})", false,
         "Command Echo_Flag not found"},
        {"unknown name", "list_everything", R"({})", false, "Command list_everything not found"},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each call waits for its answer, so the cases run one after another.
        auto outcome = fake_.app.invoke_and_wait(c.command, c.args);
        EXPECT_EQ(outcome.ok, c.ok);
        EXPECT_EQ(outcome.payload, c.answer);
    }
}

TEST_F(DispatcherTest, ArgumentErrorsStopTheBodyFromRunning) {
    register_app_state();
    // A wrong type and a missing key both fail in decoding. The counter shows the body was not
    // entered, and the good call after them shows that it can be.
    fake_.app.invoke_and_wait("echo_flag", R"({"flag":"yes"})");
    fake_.app.invoke_and_wait("echo_flag", R"({})");
    EXPECT_EQ(bodies_run_, 0);
    fake_.app.invoke_and_wait("echo_flag", R"({"flag":true})");
    EXPECT_EQ(bodies_run_, 1);
}

TEST_F(DispatcherTest, StateIsRequiredBeforeAnyKeyAndBeforeSetup) {
    // With no AppState managed, the state check fails first, even though the empty arguments also
    // lack flag.
    auto outcome = fake_.app.invoke_and_wait("echo_flag", R"({})");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.payload, state_not_managed_message("echo_flag", "AppState"));
    EXPECT_EQ(bodies_run_, 0);
}

TEST_F(DispatcherTest, AsyncCommandRunsOffTheMainThreadAndAnswersFromItsTask) {
    auto good = fake_.app.invoke_and_wait("count_ids", R"({"ids":[1,2,3]})");
    EXPECT_TRUE(good.ok);
    // onMain false shows the async body ran on a worker. The bad call fails decoding with the
    // sequence decoder's text.
    EXPECT_EQ(good.payload, R"({"sum":6,"onMain":false})");

    auto bad = fake_.app.invoke_and_wait("count_ids", R"({"ids":"1"})");
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.payload,
              "invalid args `ids` for command `count_ids`: invalid type: string \"1\", expected a "
              "sequence");
}

TEST_F(DispatcherTest, AsyncArgumentsAreDecodedInsideTheTask) {
    // With no async pool to run on, the bad argument is never looked at: the call fails with
    // the pool's error instead, so decoding must belong to the task.
    fake_.log.set_failure("app.spawn_async", "async pool is gone");
    // invoke returns the call handle without waiting; answer_count checks that the spawn failure
    // still answers exactly once.
    auto call = fake_.app.invoke("count_ids", R"({"ids":"1"})");
    ASSERT_EQ(call->answer_count(), 1u);
    EXPECT_EQ(call->outcome().payload, "async pool is gone");
}

TEST_F(DispatcherTest, ThousandConcurrentAsyncCallsEachGetExactlyOneAnswer) {
    std::vector<std::shared_ptr<platform::fake::InvokedCall>> calls;
    for (int i = 0; i < 1000; ++i) {
        // Every tenth call sends null ids and must fail. The others send [i,1], whose sum is i+1,
        // for example 8 for call 7.
        std::string args =
            i % 10 == 0 ? R"({"ids":null})" : "{\"ids\":[" + std::to_string(i) + ",1]}";
        calls.push_back(fake_.app.invoke("count_ids", args));
    }
    // Pumps the fake main loop until every call is answered, then waits for the workers, so a late
    // second answer would already be counted when the checks run.
    fake_.app.run_until([&] {
        for (auto& call : calls) {
            if (!call->answered())
                return false;
        }
        return true;
    });
    fake_.app.wait_for_workers();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        // A count of exactly 1 catches both a call left unanswered and a call answered twice.
        ASSERT_EQ(calls[i]->answer_count(), 1u);
        if (i % 10 == 0) {
            EXPECT_FALSE(calls[i]->outcome().ok);
        } else {
            EXPECT_EQ(calls[i]->outcome().payload,
                      "{\"sum\":" + std::to_string(i + 1) + ",\"onMain\":false}");
        }
    }
}

TEST_F(DispatcherTest, PoisonedLockIsReportedThroughTheReply) {
    register_app_state();
    auto app_state = fake_.app.states().find<AppState>();
    try {
        // Same pattern as poison(): the guard is destroyed during unwinding while the exception is
        // thrown and swallowed.
        auto held = app_state->capture_status.lock();
        ASSERT_TRUE(held.ok());
        throw std::runtime_error("holder failed");
    } catch (const std::runtime_error&) {
    }
    // The lock error comes back as the payload of a failed call, not as a thrown exception.
    auto outcome = fake_.app.invoke_and_wait("read_status");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.payload, "A shared application lock was poisoned.");
}

}  // namespace
}  // namespace tavrinel::shell::commands
