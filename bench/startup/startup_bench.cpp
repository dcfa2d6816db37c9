// Starts the real program on a private Xvfb and measures, with a fresh data folder, the time to
// its first painted page and the proportional set size of its whole process tree; and, over a
// history of 1,000 to 100,000 clips, the time until the copy waiting on the clipboard is stored.
#include <benchmark/benchmark.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/linux/posix_system_io.h"
#include "store/clip_database.h"
#include "store/clip_queries.h"
#include "store/clip_records.h"
#include "support/home_folders.h"
#include "support/process_tree.h"
#include "support/program.h"
#include "support/temp_folder.h"
#include "support/x11_session.h"
#include "support/xclip.h"

namespace {

using tavrinel::test::HomeFolders;
using tavrinel::test::Peer;
using tavrinel::test::PeerOutput;
using tavrinel::test::process_tree;
using tavrinel::test::XSession;

constexpr const char* kFirstPaintLine = "tavrinel startup: first page painted";

// One X session for the whole benchmark.
const XSession& session() {
    // The unique_ptr is built once, on the first call. If XSession::start fails, the exception
    // leaves the static unset, so a later call tries to start the session again.
    static const std::unique_ptr<XSession> started = [] {
        auto session = XSession::start();
        if (!session.ok())
            throw std::runtime_error(session.error());
        return std::move(session).value();
    }();
    return *started;
}

// Pss of one process in KiB, from smaps_rollup.
long pss_kib(pid_t pid) {
    // smaps_rollup has one "Key: value unit" entry per line. The stream reads the key as a single
    // whitespace-separated token.
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long value = 0;
    std::string unit;
    // Each key that is not "Pss:" has the rest of its line thrown away by getline. For example,
    // "Rss: 1234 kB" skips " 1234 kB". The same goes for the first header line. Only the first Pss
    // value is returned.
    while (rollup >> key) {
        if (key == "Pss:") {
            rollup >> value >> unit;
            return value;
        }
        std::getline(rollup, unit);
    }
    // This returns 0 when the file can't be opened, such as for a process that has already exited,
    // or when it has no Pss line. A process that vanishes adds nothing to the total.
    return 0;
}

// Holds the results of one launch. pss_mib and processes stay 0 unless the paint line was seen.
struct Run {
    double seconds_to_paint = 0;
    double pss_mib = 0;
    size_t processes = 0;
};

// home is declared before program, so program is destroyed first and the fresh data folder
// outlives the child.
Run start_once() {
    const HomeFolders home;
    tavrinel::test::EnvironmentChanges environment = session().environment();
    environment.add(home.environment());
    environment.set("TAVRINEL_STARTUP_TRACE", "1");

    // The clock starts before the spawn, so process creation is part of the measured time.
    const auto started = std::chrono::steady_clock::now();
    auto spawned = Peer::start({TAVRINEL_PROGRAM}, environment, PeerOutput::kStderr);
    if (!spawned.ok())
        throw std::runtime_error(spawned.error());
    Peer program = std::move(spawned).value();
    std::string seen;
    bool painted = false;
    // Reads stderr one line at a time until the paint line arrives or the stream ends. All lines
    // go into seen so a failure can show them.
    while (!painted) {
        const std::optional<std::string> line = program.read_line();
        if (!line)
            break;
        // The paint text must begin the line (rfind at position 0). Text after it on the same line
        // is ignored.
        painted = line->rfind(kFirstPaintLine, 0) == 0;
        seen += *line + "\n";
    }
    Run run;
    // The time is taken as soon as the paint line is read. Gathering memory figures below is not
    // part of it.
    run.seconds_to_paint =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (painted) {
        long total = 0;
        // Memory is summed over every pid that process_tree returns, while the program is still
        // running.
        const std::vector<pid_t> tree = process_tree(program.pid());
        for (pid_t pid : tree)
            total += pss_kib(pid);
        // Converts KiB to MiB. For example, 153600 KiB becomes 150.0 MiB.
        run.pss_mib = static_cast<double>(total) / 1024.0;
        run.processes = tree.size();
    }
    // The program is stopped before any throw, so a failed run leaves no child behind. A missing
    // paint is reported, with the captured output, before a nonzero exit code.
    const int code = program.stop();
    if (!painted)
        throw std::runtime_error("the program ended before painting: " + seen);
    if (code != 0)
        throw std::runtime_error("the program ended with " + std::to_string(code));
    return run;
}

// Starts the X session before the loop, so a failure there throws before any launch.
void BM_StartupToFirstPaint(benchmark::State& state) {
    session();
    double pss_total = 0;
    double pss_max = 0;
    double processes = 0;
    for (auto _ : state) {
        const Run run = start_once();
        // With UseManualTime, only the launch-to-paint time counts, not the memory gathering or
        // the stop.
        state.SetIterationTime(run.seconds_to_paint);
        pss_total += run.pss_mib;
        pss_max = std::max(pss_max, run.pss_mib);
        // Keeps the count from the last run, not a mean.
        processes = static_cast<double>(run.processes);
    }
    // iterations() is the fixed 8 set below, so this is the mean over eight launches.
    state.counters["pss_mib_mean"] = pss_total / static_cast<double>(state.iterations());
    state.counters["pss_mib_max"] = pss_max;
    state.counters["processes"] = processes;
}

BENCHMARK(BM_StartupToFirstPaint)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

constexpr const char* kKeepAllSettings = R"({
  "backgroundModeEnabled": true,
  "shortcut": "shift+alt+KeyV",
  "darkModeEnabled": false,
  "themePreset": "win-slate",
  "launchOnStartupEnabled": false,
  "sensitiveClipsEnabled": false,
  "autoLockSensitiveClips": true,
  "masterPasswordHash": null,
  "windowsBiometricEnabled": false,
  "clipExpiryEnabled": false,
  "clipExpiryDays": 7,
  "clipStorageLimit": 0,
  "compactModeEnabled": false,
  "keepWindowOpenAfterPaste": false,
  "textInsertionMode": "clipboardPaste",
  "appOriginTrackingEnabled": true,
  "language": "en",
  "clipFilter": "all"
})";

// A history of `count` text clips, made once per size and copied into each run's data folder.
const std::filesystem::path& filled_history(int count) {
    // The temporary folder and the map are static. Each history size is built once per process,
    // and later calls return the cached path.
    static const tavrinel::test::TempFolder folder;
    static std::map<int, std::filesystem::path> made;
    if (auto found = made.find(count); found != made.end())
        return found->second;
    const auto db = folder.path() / ("history-" + std::to_string(count) + ".db");
    if (!tavrinel::store::init_clip_database(tavrinel::platform::native_system_io(), db).ok())
        throw std::runtime_error("could not create the history");
    auto connection = tavrinel::store::open_clip_database(db);
    (void)connection->execute("BEGIN");
    auto insert = connection->prepare(
        "INSERT INTO clips (content_type, text_preview, raw_data, created_at, content_hash, "
        "copied_from_app) VALUES ('text', ?1, ?2, ?3, ?4, 'Writer')");
    for (int i = 0; i < count; ++i) {
        const std::string text = "stored clip number " + std::to_string(i) +
                                 " with a few words of history text to index";
        auto clip = tavrinel::store::build_text_clip(text, "text", std::nullopt, std::nullopt,
                                                     std::nullopt);
        // The months cycle through 1 to 12 and the days through 1 to 28, so every timestamp is a
        // real calendar day. The 32-byte buffer holds the 19-character string.
        char created[32];
        std::snprintf(created, sizeof created, "2024-%02d-%02d %02d:%02d:00", 1 + i % 12,
                      1 + i % 28, i % 24, i % 60);
        // The statement is reset before its parameters are bound again for the next row.
        insert->reset();
        (void)insert->bind_text(1, clip->text_preview);
        (void)insert->bind_blob(2, clip->raw_data);
        (void)insert->bind_text(3, created);
        (void)insert->bind_text(4, clip->content_hash);
        (void)insert->run();
    }
    (void)connection->execute("COMMIT");
    (void)connection->execute("PRAGMA wal_checkpoint(TRUNCATE)");
    // The WAL checkpoint above folds every row into the main file. That lets copy_file of the .db
    // alone carry the full history.
    return made.emplace(count, db).first->second;
}

// The time from launch until the text on the clipboard is a row of the history.
double start_to_first_stored_copy(int count, int run) {
    const HomeFolders home;
    // Both the copied history and the settings file go into this folder before launch.
    const auto data = home.data_home() / "com.marrowdyne.tavrinel";
    std::filesystem::create_directories(data);
    // copy_file throws if the target already exists. The fresh home avoids that. Each run starts
    // from an untouched file with exactly count rows.
    std::filesystem::copy_file(filled_history(count), data / "tavrinel.db");
    // Storage limit "Keep All" (0): the default limit would cut the history at start-up.
    std::ofstream(data / "desktop-settings.json") << kKeepAllSettings;
    const std::string copied = "copied before start " + std::to_string(run);
    // The text is put on the clipboard before launch, so it is already waiting when the program
    // starts.
    if (tavrinel::test::xclip_copy(session(), copied).exit_code != 0)
        throw std::runtime_error("xclip could not copy");
    tavrinel::test::EnvironmentChanges environment = session().environment();
    environment.add(home.environment());
    const auto started = std::chrono::steady_clock::now();
    auto spawned = Peer::start({TAVRINEL_PROGRAM}, environment, PeerOutput::kStderr);
    if (!spawned.ok())
        throw std::runtime_error(spawned.error());
    Peer program = std::move(spawned).value();
    // A run that stores nothing within 60 seconds is treated as failed.
    const auto give_up = started + std::chrono::seconds(60);
    for (;;) {
        // Polls the row count every 5 ms. Success is any row beyond the template, such as 1001
        // rows for count 1000. The measured time can run up to one poll interval plus one count
        // query late.
        auto rows = tavrinel::store::count_clips(data / "tavrinel.db");
        if (rows.ok() && *rows > count)
            break;
        // On timeout the program is stopped. Its remaining output is drained with 100 ms waits per
        // line so the error can show it.
        if (std::chrono::steady_clock::now() > give_up) {
            program.stop();
            std::string seen;
            while (auto line = program.read_line(std::chrono::milliseconds(100)))
                seen += *line + "\n";
            throw std::runtime_error("the copy was not stored: " + seen);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    program.stop();
    return seconds;
}

void BM_StartupToFirstStoredCopy(benchmark::State& state) {
    session();
    const int count = static_cast<int>(state.range(0));
    // The history is built before the timed loop. Creating 100,000 rows is not charged to any
    // iteration.
    filled_history(count);
    int run = 0;
    // run increases each iteration, so each launch copies a different string.
    for (auto _ : state)
        state.SetIterationTime(start_to_first_stored_copy(count, run++));
}

BENCHMARK(BM_StartupToFirstStoredCopy)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
