// Starts the real program on a private Xvfb with a fresh data folder per run and measures the
// time to its first painted page and the proportional set size of its whole process tree.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kFirstPaintLine = "tavrinel startup: first page painted";

pid_t spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions) {
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + argv[0]);
    }
    return pid;
}

int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// One Xvfb for the whole benchmark, on the display number it picks itself.
class VirtualDisplay {
  public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1080x24",
                      "-nolisten", "tcp", "-noreset"},
                     &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        setenv("DISPLAY", (":" + number).c_str(), 1);
        setenv("GDK_BACKEND", "x11", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("TAVRINEL_STARTUP_TRACE", "1", 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    ~VirtualDisplay() {
        kill(pid_, SIGTERM);
        wait_for(pid_);
    }

  private:
    pid_t pid_ = -1;
};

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
    char pattern[] = "/tmp/tavrinel-startup-bench-XXXXXX";
    const fs::path root = mkdtemp(pattern);
    for (const char* sub : {"home", "data", "config", "cache", "runtime"})
        fs::create_directory(root / sub);
    fs::permissions(root / "runtime", fs::perms::owner_all);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);

    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto started = std::chrono::steady_clock::now();
    const pid_t program = spawn({TAVRINEL_PROGRAM}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);

    std::string seen;
    char buffer[4096];
    bool painted = false;
    while (!painted) {
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        seen.append(buffer, static_cast<size_t>(got));
        painted = seen.find(kFirstPaintLine) != std::string::npos;
    }
    Run run;
    run.seconds_to_paint =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (painted) {
        long total = 0;
        const std::vector<pid_t> tree = process_tree(program);
        for (pid_t pid : tree)
            total += pss_kib(pid);
        run.pss_mib = static_cast<double>(total) / 1024.0;
        run.processes = tree.size();
    }
    kill(program, SIGTERM);
    const int code = wait_for(program);
    close(fds[0]);
    fs::remove_all(root);
    if (!painted)
        throw std::runtime_error("the program ended before painting: " + seen);
    if (code != 0)
        throw std::runtime_error("the program ended with " + std::to_string(code));
    return run;
}

void BM_StartupToFirstPaint(benchmark::State& state) {
    static VirtualDisplay display;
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
