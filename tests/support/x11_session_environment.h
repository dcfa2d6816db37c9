// One private X session for a whole GoogleTest program, entered into the test process itself,
// for GUI code that runs inside the test (GTK reads DISPLAY and the XDG folders once).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "support/x11_session.h"

namespace tavrinel::test {

class XSessionEnvironment : public ::testing::Environment {
  public:
    // `entered` runs once the session is this process's (e.g. gtk_init).
    explicit XSessionEnvironment(XSessionOptions options, std::function<void()> entered = {})
        : options_(options), entered_(std::move(entered)) {}

    // Registers one with GoogleTest, which owns it; call at namespace scope.
    static XSessionEnvironment* add(XSessionOptions options, std::function<void()> entered = {}) {
        return static_cast<XSessionEnvironment*>(::testing::AddGlobalTestEnvironment(
            new XSessionEnvironment(options, std::move(entered))));
    }

    void SetUp() override {
        auto started = XSession::start(options_);
        ASSERT_TRUE(started.ok()) << started.error();
        session_ = std::move(started).value();
        session_->enter();
        if (entered_)
            entered_();
    }
    void TearDown() override { session_.reset(); }

    // Valid between SetUp and TearDown, that is, inside every test.
    const XSession& session() const { return *session_; }

  private:
    XSessionOptions options_;
    std::function<void()> entered_;
    std::unique_ptr<XSession> session_;
};

}  // namespace tavrinel::test
