// Starts the real program on a private Xvfb and measures, with a fresh data folder, the time to
// its first painted page and the proportional set size of its whole process tree; and, over a
// history of 1,000 to 100,000 clips, the time until the copy waiting on the clipboard is stored.
#include <benchmark/benchmark.h>
#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/support/history_start.h"
#include "support/home_folders.h"
#include "support/process_tree.h"
#include "support/program.h"
#include "support/x11_session.h"

namespace {

using tavrinel::bench::copy_before_start;
using tavrinel::bench::filled_history;
using tavrinel::bench::HistoryHome;
using tavrinel::bench::kFirstPaintLine;
using tavrinel::bench::spawn_program;
using tavrinel::bench::wait_for_stored_copy;
using tavrinel::test::HomeFolders;
using tavrinel::test::Peer;
using tavrinel::test::process_tree;
using tavrinel::test::XSession;

// How long a start may take to store the copy waiting on the clipboard.
constexpr std::chrono::seconds kStoredCopyPatience{60};

// One X session for the whole benchmark.
const XSession& session() {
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
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long value = 0;
    std::string unit;
    while (rollup >> key) {
        if (key == "Pss:") {
            rollup >> value >> unit;
            return value;
        }
        std::getline(rollup, unit);
    }
    return 0;
}

struct Run {
    double seconds_to_paint = 0;
    double pss_mib = 0;
    size_t processes = 0;
};

Run start_once() {
    const HomeFolders home;
    tavrinel::test::EnvironmentChanges environment = session().environment();
    environment.add(home.environment());
    environment.set("TAVRINEL_STARTUP_TRACE", "1");

    const auto started = std::chrono::steady_clock::now();
    Peer program = spawn_program({TAVRINEL_PROGRAM}, environment);
    std::string seen;
    bool painted = false;
    while (!painted) {
        const std::optional<std::string> line = program.read_line();
        if (!line)
            break;
        painted = line->rfind(kFirstPaintLine, 0) == 0;
        seen += *line + "\n";
    }
    Run run;
    run.seconds_to_paint =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (painted) {
        long total = 0;
        const std::vector<pid_t> tree = process_tree(program.pid());
        for (pid_t pid : tree)
            total += pss_kib(pid);
        run.pss_mib = static_cast<double>(total) / 1024.0;
        run.processes = tree.size();
    }
    const int code = program.stop();
    if (!painted)
        throw std::runtime_error("the program ended before painting: " + seen);
    if (code != 0)
        throw std::runtime_error("the program ended with " + std::to_string(code));
    return run;
}

void BM_StartupToFirstPaint(benchmark::State& state) {
    session();
    double pss_total = 0;
    double pss_max = 0;
    double processes = 0;
    for (auto _ : state) {
        const Run run = start_once();
        state.SetIterationTime(run.seconds_to_paint);
        pss_total += run.pss_mib;
        pss_max = std::max(pss_max, run.pss_mib);
        processes = static_cast<double>(run.processes);
    }
    state.counters["pss_mib_mean"] = pss_total / static_cast<double>(state.iterations());
    state.counters["pss_mib_max"] = pss_max;
    state.counters["processes"] = processes;
}

BENCHMARK(BM_StartupToFirstPaint)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

// The time from launch until the text on the clipboard is a row of the history.
double start_to_first_stored_copy(int count, int run) {
    const HistoryHome home(count);
    copy_before_start(session(), "copied before start " + std::to_string(run));
    tavrinel::test::EnvironmentChanges environment = session().environment();
    environment.add(home.folders().environment());
    const auto started = std::chrono::steady_clock::now();
    Peer program = spawn_program({TAVRINEL_PROGRAM}, environment);
    const std::optional<double> seconds =
        wait_for_stored_copy(home.database(), count, started, kStoredCopyPatience);
    program.stop();
    if (!seconds) {
        std::string seen;
        while (auto line = program.read_line(std::chrono::milliseconds(100)))
            seen += *line + "\n";
        throw std::runtime_error("the copy was not stored: " + seen);
    }
    return *seconds;
}

void BM_StartupToFirstStoredCopy(benchmark::State& state) {
    session();
    const int count = static_cast<int>(state.range(0));
    filled_history(count);
    int run = 0;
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
