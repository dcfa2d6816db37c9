// Export and import of the backup archive for a history of 100,000 text clips (about 100 MB of
// archive): time, MB/s, and peak resident memory above the level before the job, by the
// kernel's high-water mark (reset before each job).
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/utc_time.h"
#include "history/archive_clock.h"
#include "history/archive_export.h"
#include "history/archive_import.h"
#include "platform/fake/call_log.h"
#include "platform/fake/fake_app.h"
#include "platform/fake/fake_host_services.h"
#include "platform/linux/posix_system_io.h"
#include "store/clip_database.h"
#include "store/clip_database_keeper.h"
#include "store/clip_records.h"
#include "support/temp_folder.h"

namespace tavrinel::history {
namespace {

// The count both benchmarks check: export must report exported_count equal to it and import
// total_clips equal to it, or the run is marked as an error.
constexpr int kClips = 100'000;

// Thirty-two words, so the word distribution below draws indexes 0 to 31 inclusive.
constexpr std::array<const char*, 32> kWords = {
    "meeting", "invoice",  "project", "deadline", "review",  "server",  "customer", "budget",
    "report",  "schedule", "update",  "design",   "release", "feature", "database", "query",
    "network", "password", "account", "support",  "ticket",  "payment", "summary",  "draft",
    "weekly",  "address",  "travel",  "booking",  "recipe",  "garden",  "article",  "office"};

// Text clips of about 400 bytes each, times spread over a year, a source application on each,
// 1% favorites: an archive of about 1 KB per clip.
void fill_store(const std::filesystem::path& db) {
    // A fixed seed builds the same store, and so an archive of the same size, on every run, which
    // keeps the timings and MB/s comparable between runs.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> word(0, kWords.size() - 1);
    // Drawn twice per clip: a value under 8 makes the next separator a line break (about 8%), and
    // a value of exactly 0 marks the clip a favorite (about 1%).
    std::uniform_int_distribution<int> percent(0, 99);
    auto connection = store::open_clip_database(db);
    // All 100,000 inserts share one immediate transaction and are committed once at the end rather
    // than row by row.
    auto transaction =
        store::sqlite::Transaction::begin(*connection, store::sqlite::TransactionKind::kImmediate);
    // Prepared once and reset before each row's binds.
    auto insert = connection->prepare(
        "INSERT INTO clips (content_type, text_preview, raw_data, is_favorite, created_at, "
        "content_hash, copied_from_app) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    const SystemTime start = *parse_utc_time("2024-01-01 00:00:00");
    // Clip i is dated start + 31,536,000·i/kClips seconds, spreading the clips evenly over 365
    // days; the LL keeps the product, up to about 3.15e12, out of int range; i = 50,000 gives
    // 15,768,000 s, 182.5 days in.
    for (int i = 0; i < kClips; ++i) {
        // The "#i" prefix makes every text differ. Words are appended until the text reaches 400
        // bytes, so a clip can overshoot: at 399 bytes, "\n" plus "password" ends it at 408.
        std::string text = "#" + std::to_string(i);
        while (text.size() < 400) {
            text += percent(random) < 8 ? "\n" : " ";
            text += kWords[static_cast<std::size_t>(word(random))];
        }
        // The type, preview, raw bytes and hash all come from this one call, so the row matches
        // what a captured text clip would hold.
        auto clip = store::build_text_clip(text, "text", std::nullopt, std::nullopt, std::nullopt);
        insert->reset();
        (void)insert->bind_text(1, clip->content_type);
        (void)insert->bind_text(2, clip->text_preview);
        (void)insert->bind_blob(3, clip->raw_data);
        (void)insert->bind_int64(4, percent(random) == 0 ? 1 : 0);
        (void)insert->bind_text(
            5, format_utc_time(start + std::chrono::seconds(31'536'000LL * i / kClips)));
        (void)insert->bind_text(6, clip->content_hash);
        (void)insert->bind_text(7, "Editor");
        (void)insert->run();
    }
    (void)transaction->commit();
}

// Resident memory now and at its peak since the last reset, in bytes (Linux /proc).
std::uint64_t status_kib(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        // rfind at position 0 is a prefix test. The appended ':' keeps "VmRSS" from matching a
        // longer field name. stoull skips the spaces and stops at " kB", so the value returned is
        // in kB, and 0 when the field is absent.
        if (line.rfind(prefix, 0) == 0)
            return std::stoull(line.substr(prefix.size()));
    }
    return 0;
}
void reset_peak_rss() {
    // Writing "5" to clear_refs makes the kernel reset VmHWM to the present resident size, so the
    // next peak read covers only the work that follows.
    std::ofstream("/proc/self/clear_refs") << "5";
}
std::uint64_t rss_bytes() {
    return status_kib("VmRSS") * 1024;
}
std::uint64_t peak_rss_bytes() {
    return status_kib("VmHWM") * 1024;
}

// Members are initialised in declaration order: the paths need folder first, and dialogs, opener
// and app all take log, so they must stay below it.
struct Fixture {
    test::TempFolder folder;
    std::filesystem::path history = folder / "history.db";
    std::filesystem::path archive = folder / "backup.json";
    platform::fake::CallLog log;
    platform::fake::FakeDialogs dialogs{log};
    platform::fake::FakeOpener opener{log};
    platform::fake::FakeApp app{log, {"tavrinel"}, dialogs, opener, platform::native_system_io()};
    std::optional<store::ClipDatabaseKeeper> keeper;

    // The database is created, filled and initialised a second time. A keeper is then opened and
    // held for the fixture's life; if opening fails, keeper stays empty.
    Fixture() {
        (void)store::init_clip_database(tavrinel::platform::native_system_io(), history);
        fill_store(history);
        (void)store::init_clip_database(tavrinel::platform::native_system_io(), history);
        if (auto opened = store::ClipDatabaseKeeper::open(history); opened.ok())
            keeper.emplace(std::move(*opened));
    }
};

Fixture& fixture() {
    // Built on first use and shared by both benchmarks, so the 100,000-row store is filled once
    // per process. The object is never deleted, so its destructor never runs.
    static Fixture* const shared = new Fixture();
    return *shared;
}

void BM_ExportHistoryArchive(benchmark::State& state) {
    Fixture& f = fixture();
    ArchiveExportJob job{f.app, platform::native_system_io(), system_archive_clock(), f.history,
                         f.archive};
    // The largest growth over the iterations is what gets reported.
    std::uint64_t growth = 0;
    for (auto _ : state) {
        const std::uint64_t before = rss_bytes();
        reset_peak_rss();
        auto reply = run_archive_export(job);
        // min() clamps the result to 0 when the peak reads below `before`, instead of wrapping the
        // unsigned subtraction: before 300 MiB and peak 290 MiB give 0.
        growth = std::max(growth, peak_rss_bytes() - std::min(before, peak_rss_bytes()));
        if (!reply.ok() || reply->exported_count != kClips)
            state.SkipWithError(reply.ok() ? "wrong count" : reply.error().c_str());
    }
    // The size of the last archive written, times the iterations, gives the MB/s figure.
    const auto size = static_cast<double>(std::filesystem::file_size(f.archive));
    state.SetBytesProcessed(static_cast<std::int64_t>(size) * state.iterations());
    state.counters["archive_MiB"] = size / (1024.0 * 1024.0);
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(growth) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExportHistoryArchive)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ImportHistoryArchiveIntoEmptyHistory(benchmark::State& state) {
    Fixture& f = fixture();
    ArchiveExportJob export_job{f.app, platform::native_system_io(), system_archive_clock(),
                                f.history, f.archive};
    // The archive to import is produced here, outside the timed loop.
    if (!run_archive_export(export_job).ok()) {
        state.SkipWithError("export failed");
        return;
    }
    const auto size = static_cast<double>(std::filesystem::file_size(f.archive));
    std::uint64_t growth = 0;
    // Each iteration imports into a new file (imported-0.db, imported-1.db, …), so every import
    // starts from an empty history.
    int round = 0;
    for (auto _ : state) {
        // Creating and opening the target database is excluded from the timing.
        state.PauseTiming();
        const std::filesystem::path target =
            f.folder / ("imported-" + std::to_string(round++) + ".db");
        (void)store::init_clip_database(tavrinel::platform::native_system_io(), target);
        // The keeper is held open on the target for the whole iteration.
        auto keeper = store::ClipDatabaseKeeper::open(target);
        ArchiveImportJob job{f.app,
                             platform::native_system_io(),
                             system_archive_clock(),
                             target,
                             f.archive,
                             [](const std::string&) { return ok_status(); }};
        const std::uint64_t before = rss_bytes();
        reset_peak_rss();
        state.ResumeTiming();
        auto reply = run_archive_import(job);
        // Reading memory and checking the reply are kept out of the timed span.
        state.PauseTiming();
        growth = std::max(growth, peak_rss_bytes() - std::min(before, peak_rss_bytes()));
        if (!reply.ok() || reply->total_clips != kClips)
            state.SkipWithError(reply.ok() ? "wrong count" : reply.error().c_str());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(size) * state.iterations());
    state.counters["archive_MiB"] = size / (1024.0 * 1024.0);
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(growth) / (1024.0 * 1024.0);
    // Peak growth per byte of archive: 50 MiB of growth on a 100 MiB archive gives 0.5.
    state.counters["peak_rss_growth_x_archive"] = static_cast<double>(growth) / size;
}
BENCHMARK(BM_ImportHistoryArchiveIntoEmptyHistory)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
}  // namespace tavrinel::history

BENCHMARK_MAIN();
