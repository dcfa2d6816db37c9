// Starts the real program on a private Xvfb with a fresh data folder per run and measures the
// time to its first painted page and the proportional set size of its whole process tree.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/home_folders.h"
#include "support/program.h"
#include "support/x11_session.h"

namespace {

namespace fs = std::filesystem;
using tavrinel::test::HomeFolders;
using tavrinel::test::Peer;
using tavrinel::test::PeerOutput;
using tavrinel::test::XSession;

constexpr const char* kFirstPaintLine = "tavrinel startup: first page painted";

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

// Every process whose parent chain leads to `root`, `root` included.
std::vector<pid_t> process_tree(pid_t root) {
    std::map<pid_t, pid_t> parent;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        const size_t close_paren = line.rfind(')');
        if (close_paren == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close_paren + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        parent[std::stoi(name)] = ppid;
    }
    std::vector<pid_t> tree;
    for (const auto& [pid, ppid] : parent) {
        for (pid_t up = pid; up > 1; up = parent.contains(up) ? parent[up] : 0) {
            if (up == root) {
                tree.push_back(pid);
                break;
            }
        }
    }
    return tree;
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
    auto spawned = Peer::start({TAVRINEL_PROGRAM}, environment, PeerOutput::kStderr);
    if (!spawned.ok())
        throw std::runtime_error(spawned.error());
    Peer program = std::move(spawned).value();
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

}  // namespace

BENCHMARK_MAIN();
