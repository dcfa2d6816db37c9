// Starts the real program on a private Xvfb (with a window manager) and measures, over 60 s of
// rest with the window hidden and then shown, the CPU time and the context switches (wake-ups)
// of its whole process tree: the program, its web process and its network process.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/home_folders.h"
#include "support/process_tree.h"
#include "support/program.h"
#include "support/x11_session.h"

namespace {

using tavrinel::test::HomeFolders;
using tavrinel::test::Peer;
using tavrinel::test::PeerOutput;
using tavrinel::test::process_tree;
using tavrinel::test::XSession;

constexpr std::chrono::seconds kMeasured{60};
// Start-up work (page load, first list, first clipboard pass) is over by then, also on a busy
// machine, where it was still running 10 s in.
constexpr std::chrono::seconds kSettle{60};

struct ThreadUse {
    std::string name;
    long ticks = 0;     // user + system time in clock ticks
    long switches = 0;  // voluntary + involuntary context switches
};

// Every thread of every process in the tree, keyed by "pid/tid".
std::map<std::string, ThreadUse> sample(pid_t root) {
    std::map<std::string, ThreadUse> threads;
    for (pid_t pid : process_tree(root)) {
        const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
            ThreadUse use;
            std::ifstream stat(task.path() / "stat");
            std::string line;
            std::getline(stat, line);
            const auto open = line.find('(');
            const auto close = line.rfind(')');
            if (open == std::string::npos || close == std::string::npos)
                continue;
            use.name = line.substr(open + 1, close - open - 1);
            std::istringstream rest(line.substr(close + 2));
            std::string field;
            long utime = 0;
            long stime = 0;
            for (int i = 3; i <= 15 && rest >> field; ++i) {
                if (i == 14)
                    utime = std::stol(field);
                if (i == 15)
                    stime = std::stol(field);
            }
            use.ticks = utime + stime;
            std::ifstream status(task.path() / "status");
            while (std::getline(status, line)) {
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                    line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                    use.switches += std::stol(line.substr(line.find(':') + 1));
            }
            threads[std::to_string(pid) + "/" + task.path().filename().string()] = use;
        }
    }
    return threads;
}

struct Rest {
    double cpu_percent = 0;
    double wakeups = 0;
};

// Measures the tree for kMeasured and prints the threads that woke, busiest first.
Rest measure(pid_t root, const char* label) {
    const auto before = sample(root);
    std::this_thread::sleep_for(kMeasured);
    const auto after = sample(root);
    long ticks = 0;
    long switches = 0;
    std::vector<std::pair<long, std::string>> woke;
    for (const auto& [key, use] : after) {
        const auto found = before.find(key);
        const long t = use.ticks - (found != before.end() ? found->second.ticks : 0);
        const long s = use.switches - (found != before.end() ? found->second.switches : 0);
        ticks += t;
        switches += s;
        if (s > 0)
            woke.emplace_back(s, key + " " + use.name + " ticks " + std::to_string(t));
    }
    std::sort(woke.rbegin(), woke.rend());
    std::fprintf(stderr, "%s: %ld ticks, %ld wake-ups in %lld s\n", label, ticks, switches,
                 static_cast<long long>(kMeasured.count()));
    for (const auto& [count, what] : woke)
        std::fprintf(stderr, "  %6ld  %s\n", count, what.c_str());
    Rest rest;
    rest.cpu_percent = 100.0 * static_cast<double>(ticks) /
                       static_cast<double>(sysconf(_SC_CLK_TCK)) /
                       static_cast<double>(kMeasured.count());
    rest.wakeups = static_cast<double>(switches);
    return rest;
}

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
        const Rest hidden = measure(program.pid(), "hidden");
        // A second launch brings the running program's window up and ends.
        (void)tavrinel::test::run_program({TAVRINEL_PROGRAM}, environment);
        std::this_thread::sleep_for(kSettle);
        const Rest shown = measure(program.pid(), "shown");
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
