// The CPU time and the wake-ups (context switches) of every thread of a process tree over a
// span of rest, for the benchmarks that measure the real program while nothing happens.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>

namespace tavrinel::bench {

struct Rest {
    double cpu_percent = 0;
    double wakeups = 0;
};

// Samples every thread of the tree under `root`, waits `span` and samples again. Writes
// "<label>: <ticks> ticks, <wake-ups> wake-ups in <span> s" to standard error, then at most
// `listed` of the threads that woke, busiest first.
Rest measure_rest(pid_t root, std::chrono::seconds span, const char* label, std::size_t listed);

}  // namespace tavrinel::bench
