// The event "history-archive-progress" that the export and the import send to every page,
// and the rule that spaces the events of one phase at least 120 ms apart.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "history/archive_clock.h"
#include "platform/api/app.h"

namespace tavrinel::history {

inline constexpr std::string_view kArchiveProgressEvent = "history-archive-progress";
inline constexpr std::chrono::milliseconds kArchiveProgressInterval{120};

inline constexpr std::string_view kOperationExport = "export";
inline constexpr std::string_view kOperationImport = "import";

struct ArchiveProgressEvent {
    std::string operation;
    // export: "preparing", "writing", "complete"; import: "reading", "merging", "complete".
    std::string phase;
    // Clips, or bytes while reading.
    std::uint64_t processed = 0;
    // 0 when the size of the file being read is unknown.
    std::uint64_t total = 0;
    std::uint8_t percent = 0;
    std::string message;
    bool finished = false;
};

// Compact JSON, keys in the order "operation", "phase", "processed", "total", "percent",
// "message", "finished".
std::string to_json(const ArchiveProgressEvent& event);

// Sends the event to every page; a percent above 100 is sent as 100. A failure to send is
// ignored.
void emit_archive_progress(platform::App& app, std::string_view operation, std::string_view phase,
                           std::uint64_t processed, std::uint64_t total, std::uint64_t percent,
                           std::string_view message, bool finished);

// `done` of `total` scaled to 0..`span` in integer arithmetic, `done` capped at `total`; 0 when
// `total` is 0. Counts are rows or bytes of one machine, far below the range where the product
// could overflow.
std::uint64_t scaled_progress(std::uint64_t done, std::uint64_t total, std::uint64_t span);

// When the next event of a phase is due: at least 120 ms after the last one, or whenever the
// caller forces it. Each due answer restarts the measurement.
class ProgressPacer {
  public:
    ProgressPacer(ArchiveClock& clock, ArchiveClock::Instant last) : clock_(clock), last_(last) {}

    bool due(bool force);

  private:
    ArchiveClock& clock_;
    ArchiveClock::Instant last_;
};

}  // namespace tavrinel::history
