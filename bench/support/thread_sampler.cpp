// Per-thread user and system ticks from /proc/PID/task/TID/stat and context switches from its
// status file; threads that start during the span count from zero.
#include "bench/support/thread_sampler.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/process_tree.h"

namespace tavrinel::bench {
namespace {

// One thread's totals at one sample; only the difference between two samples is used.
struct ThreadUse {
    std::string name;   // "<process>:<thread>", as the kernel keeps them (15 bytes each)
    long ticks = 0;     // user + system time in clock ticks
    long switches = 0;  // voluntary + involuntary context switches
};

// Empty when the process has already exited and comm cannot be read.
std::string process_name(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// Every thread of every process in the tree, keyed by "pid/tid".
std::map<std::string, ThreadUse> sample_threads(pid_t root) {
    std::map<std::string, ThreadUse> threads;
    for (pid_t pid : test::process_tree(root)) {
        const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
        std::error_code error;
        // The error_code overload makes a process that exits mid-sample yield no threads instead
        // of throwing.
        for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
            ThreadUse use;
            std::ifstream stat(task.path() / "stat");
            std::string line;
            std::getline(stat, line);
            const auto open = line.find('(');
            // The last ')' is used because a thread name may itself hold ')' or spaces.
            const auto close = line.rfind(')');
            if (open == std::string::npos || close == std::string::npos)
                continue;
            use.name = process_name(pid) + ":" + line.substr(open + 1, close - open - 1);
            // Skipping ") " makes the first word field 3 of the stat line, so i counts fields as
            // /proc numbers them; 14 and 15 are user and system time.
            std::istringstream rest(line.substr(close + 2));
            std::string field;
            for (int i = 3; i <= 15 && rest >> field; ++i) {
                if (i == 14 || i == 15)
                    use.ticks += std::stol(field);
            }
            std::ifstream status(task.path() / "status");
            while (std::getline(status, line)) {
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                    line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                    use.switches += std::stol(line.substr(line.find(':') + 1));
            }
            // Keyed by pid and tid rather than name, since many threads share a name and the keys
            // must match between the two samples.
            threads[std::to_string(pid) + "/" + task.path().filename().string()] = use;
        }
    }
    return threads;
}

}  // namespace

Rest measure_rest(pid_t root, std::chrono::seconds span, const char* label, std::size_t listed) {
    const auto before = sample_threads(root);
    std::this_thread::sleep_for(span);
    const auto after = sample_threads(root);
    long ticks = 0;
    long switches = 0;
    std::vector<std::pair<long, std::string>> woke;
    for (const auto& [key, use] : after) {
        const auto found = before.find(key);
        // A thread missing from the first sample started during the span and counts from zero; one
        // gone by the second sample is left out.
        const long t = use.ticks - (found != before.end() ? found->second.ticks : 0);
        const long s = use.switches - (found != before.end() ? found->second.switches : 0);
        ticks += t;
        switches += s;
        if (s > 0)
            woke.emplace_back(s, key + " " + use.name + " ticks " + std::to_string(t));
    }
    // Reverse order sorts by switch count, most first, with ties broken by key.
    std::sort(woke.rbegin(), woke.rend());
    std::fprintf(stderr, "%s: %ld ticks, %ld wake-ups in %lld s\n", label, ticks, switches,
                 static_cast<long long>(span.count()));
    for (std::size_t i = 0; i < woke.size() && i < listed; ++i)
        std::fprintf(stderr, "  %6ld  %s\n", woke[i].first, woke[i].second.c_str());
    Rest rest;
    // Ticks over clock ticks per second give CPU seconds, then over the span as a percent: 50
    // ticks at 100 per second in 10 s give 5%. Several busy threads can exceed 100.
    rest.cpu_percent = 100.0 * static_cast<double>(ticks) /
                       static_cast<double>(sysconf(_SC_CLK_TCK)) /
                       static_cast<double>(span.count());
    rest.wakeups = static_cast<double>(switches);
    return rest;
}

}  // namespace tavrinel::bench
