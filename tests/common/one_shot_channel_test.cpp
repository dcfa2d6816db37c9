// The one-shot channel's waits: a value, a sender gone without one, and a deadline that passes
// with the sender still there.
#include "common/one_shot_channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tavrinel {
namespace {

using Channel = OneShotChannel<std::string>;
using Clock = std::chrono::steady_clock;

TEST(OneShotChannel, ReceiveUntilGivesTheValueOrNone) {
    // Far enough that only a missing answer could reach it.
    const auto far = Clock::now() + std::chrono::hours(1);
    const auto passed = Clock::now() - std::chrono::seconds(1);
    struct Case {
        const char* name;
        // Acts on the sender before the receiver waits until `deadline`, or starts a thread
        // that does while it waits (joined after the wait).
        std::function<std::thread(Channel::Sender&)> sending;
        Clock::time_point deadline;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"sent before the wait",
         [](Channel::Sender& s) {
             s.send("a");
             return std::thread();
         },
         passed, "a"},
        {"the first of two sends",
         [](Channel::Sender& s) {
             s.send("a");
             s.send("b");
             return std::thread();
         },
         far, "a"},
        {"nothing sent by the deadline", [](Channel::Sender&) { return std::thread(); }, passed,
         std::nullopt},
        {"the sender gone without sending",
         [](Channel::Sender& s) {
             Channel::Sender gone(std::move(s));
             return std::thread();
         },
         far, std::nullopt},
        {"sent by another thread while waiting",
         [](Channel::Sender& s) {
             return std::thread([sender = std::move(s)]() mutable { sender.send("t"); });
         },
         far, "t"},
    };
    for (const Case& c : cases) {
        auto [sender, receiver] = Channel::open();
        std::thread sending = c.sending(sender);
        EXPECT_EQ(receiver.receive_until(c.deadline), c.expected) << c.name;
        if (sending.joinable())
            sending.join();
    }
}

}  // namespace
}  // namespace tavrinel
