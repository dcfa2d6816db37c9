// Starts the real program on a private Xvfb (with a window manager) and measures, over 60 s of
// rest with the window hidden and then shown, the CPU time and the context switches (wake-ups)
// of its whole process tree: the program, its web process and its network process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <limits>
#include <memory>
#include <thread>
#include <utility>

#include "bench/support/thread_sampler.h"
#include "support/home_folders.h"
#include "support/program.h"
#include "support/x11_session.h"

namespace {

using tavrinel::bench::measure_rest;
using tavrinel::bench::Rest;
using tavrinel::test::HomeFolders;
using tavrinel::test::Peer;
using tavrinel::test::PeerOutput;
using tavrinel::test::XSession;

constexpr std::chrono::seconds kMeasured{60};
// Start-up work (page load, first list, first clipboard pass) is over by then, also on a busy
// machine, where it was still running 10 s in.
constexpr std::chrono::seconds kSettle{60};
// Every thread that woke is listed.
constexpr std::size_t kAllThreads = std::numeric_limits<std::size_t>::max();

void BM_IdleProcessTree(benchmark::State& state) {
    auto started = XSession::start({.window_manager = true});
    if (!started.ok()) {
        state.SkipWithError(started.error().c_str());
        return;
    }
    const std::unique_ptr<XSession> session = std::move(started).value();
    for (auto _ : state) {
        const HomeFolders home;
        tavrinel::test::EnvironmentChanges environment = session->environment();
        environment.add(home.environment());
        auto spawned =
            Peer::start({TAVRINEL_PROGRAM, "--autostart"}, environment, PeerOutput::kNone);
        if (!spawned.ok()) {
            state.SkipWithError(spawned.error().c_str());
            return;
        }
        Peer program = std::move(spawned).value();
        std::this_thread::sleep_for(kSettle);
        const Rest hidden = measure_rest(program.pid(), kMeasured, "hidden", kAllThreads);
        // A second launch brings the running program's window up and ends.
        (void)tavrinel::test::run_program({TAVRINEL_PROGRAM}, environment);
        std::this_thread::sleep_for(kSettle);
        const Rest shown = measure_rest(program.pid(), kMeasured, "shown", kAllThreads);
        state.SetIterationTime(static_cast<double>(2 * kMeasured.count()));
        state.counters["hidden_cpu_percent"] = hidden.cpu_percent;
        state.counters["hidden_wakeups_60s"] = hidden.wakeups;
        state.counters["shown_cpu_percent"] = shown.cpu_percent;
        state.counters["shown_wakeups_60s"] = shown.wakeups;
        program.stop();
    }
}

BENCHMARK(BM_IdleProcessTree)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
