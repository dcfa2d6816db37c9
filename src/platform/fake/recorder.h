// Shared helper of the fake services: log a call and look up its injected failure.
// Each fake holds the one CallLog of its FakePlatform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/fake/call_log.h"

namespace tavrinel::platform::fake {

class Recorder {
  public:
    explicit Recorder(CallLog& log) : log_(log) {}

  protected:
    // Records `name` (with `detail`), waits while it is held, and returns the failure injected for
    // it, if any.
    std::optional<std::string> call(std::string_view name, std::string_view detail = {}) {
        log_.record(name, detail);
        log_.wait_while_held(name);
        return log_.failure(name);
    }
    CallLog& log() { return log_; }

  private:
    CallLog& log_;
};

}  // namespace tavrinel::platform::fake
