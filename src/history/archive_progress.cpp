// Progress events of the archive jobs: compact JSON in a fixed key order, sent without waiting
// for the main loop; failures to send are dropped.
#include "history/archive_progress.h"

#include <algorithm>

#include "common/json/writer.h"

namespace tavrinel::history {

// Written token by token through the writer so the keys keep this fixed order.
std::string to_json(const ArchiveProgressEvent& event) {
    json::JsonWriter out;
    out.begin_object();
    out.key("operation").string(event.operation);
    out.key("phase").string(event.phase);
    out.key("processed").unsigned_integer(event.processed);
    out.key("total").unsigned_integer(event.total);
    out.key("percent").unsigned_integer(event.percent);
    out.key("message").string(event.message);
    out.key("finished").boolean(event.finished);
    out.end_object();
    return out.take();
}

void emit_archive_progress(platform::App& app, std::string_view operation, std::string_view phase,
                           std::uint64_t processed, std::uint64_t total, std::uint64_t percent,
                           std::string_view message, bool finished) {
    ArchiveProgressEvent event;
    event.operation = operation;
    event.phase = phase;
    event.processed = processed;
    event.total = total;
    // Clamped before narrowing to one byte: a percent of 300 would otherwise wrap to 44.
    event.percent = static_cast<std::uint8_t>(std::min<std::uint64_t>(percent, 100));
    event.message = message;
    event.finished = finished;
    (void)app.emit(kArchiveProgressEvent, to_json(event));
}

std::uint64_t scaled_progress(std::uint64_t done, std::uint64_t total, std::uint64_t span) {
    if (total == 0)
        return 0;
    // Multiplying before dividing keeps integer precision: 30 of 200 bytes with a span of 45 gives
    // 1350 / 200 = 6, and a `done` of 250 is capped to 200 and gives 45.
    return std::min(done, total) * span / total;
}

bool ProgressPacer::due(bool force) {
    const ArchiveClock::Instant now = clock_.now();
    // A forced call, used for the last item of a phase, is always due; a pacer started 150 ms in
    // the past, as the reading phase does, answers its first call at once.
    if (!force && now - last_ < kArchiveProgressInterval)
        return false;
    last_ = now;
    return true;
}

}  // namespace tavrinel::history
