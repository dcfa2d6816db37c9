// The clocks of the archive jobs, behind one seam so that tests can drive them: a monotonic
// clock that spaces progress events and the wall clock that dates an export.
#pragma once

#include <chrono>

#include "common/utc_time.h"

namespace tavrinel::history {

class ArchiveClock {
  public:
    using Instant = std::chrono::steady_clock::time_point;

    virtual ~ArchiveClock() = default;
    virtual Instant now() = 0;
    virtual SystemTime utc_now() = 0;
};

// The system's steady and wall clocks. Stateless; lives as long as the process.
ArchiveClock& system_archive_clock();

}  // namespace tavrinel::history
