// The system clocks behind ArchiveClock.
#include "history/archive_clock.h"

namespace tavrinel::history {
namespace {

// now() uses the steady clock, which wall-clock changes do not move; utc_now() gives wall time.
class SystemArchiveClock final : public ArchiveClock {
  public:
    Instant now() override { return std::chrono::steady_clock::now(); }
    SystemTime utc_now() override { return std::chrono::system_clock::now(); }
};

}  // namespace

ArchiveClock& system_archive_clock() {
    // A function-local static is built once, on the first call; every call returns the same
    // instance.
    static SystemArchiveClock clock;
    return clock;
}

}  // namespace tavrinel::history
