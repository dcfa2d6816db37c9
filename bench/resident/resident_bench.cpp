// What the real program costs while it stays in the tray with 10,000 clips, on a private Xvfb
// with a window manager: the memory of its process tree while hidden (and of which its web and
// network processes), beside the floor of the same host and web view on an empty page; the CPU
// and wake-ups over 60 s with the window shown and nothing changing; and the times from spawn
// to the first captured copy, from spawn to the first painted page, and from the shortcut to
// the window on screen.
#include <benchmark/benchmark.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/support/history_start.h"
#include "bench/support/shortcut_keys.h"
#include "bench/support/thread_sampler.h"
#include "support/process_tree.h"
#include "support/program.h"
#include "support/x11_session.h"

// Xlib last: its macros (Status, Bool) would rename the project's types.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Status

namespace {

using tavrinel::bench::copy_before_start;
using tavrinel::bench::desktop_session;
using tavrinel::bench::filled_history;
using tavrinel::bench::HistoryHome;
using tavrinel::bench::kFirstPaintLine;
using tavrinel::bench::measure_rest;
using tavrinel::bench::median;
using tavrinel::bench::program_path;
using tavrinel::bench::Rest;
using tavrinel::bench::spawn_program;
using tavrinel::bench::wait_for_stored_copy;
using tavrinel::test::Peer;
using tavrinel::test::process_tree;
using Clock = std::chrono::steady_clock;

constexpr int kClips = 10'000;
// After start-up (page load, first list, first clipboard pass) the tree is at rest; on a busy
// machine that took up to a minute.
constexpr std::chrono::seconds kSettle{30};
constexpr std::chrono::seconds kIdleMeasured{60};
// Threads listed after a measure at rest, those that woke most.
constexpr std::size_t kListedThreads = 12;
// Shortcut presses per run; each shows the window and the next hides it again.
constexpr int kShortcutShows = 5;
constexpr std::chrono::seconds kPatience{30};

// ---- memory -------------------------------------------------------------------------------

struct Memory {
    double pss = 0;        // MiB
    double anonymous = 0;  // MiB
    // Private_Clean + Private_Dirty, MiB: unlike Pss, it does not depend on what other
    // programs on the machine map of the same libraries.
    double private_bytes = 0;
};

Memory rollup(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    Memory memory;
    while (file >> key) {
        long kib = 0;
        if (key == "Pss:" || key == "Anonymous:" || key == "Private_Clean:" ||
            key == "Private_Dirty:") {
            file >> kib;
            const double mib = static_cast<double>(kib) / 1024.0;
            if (key == "Pss:")
                memory.pss = mib;
            else if (key == "Anonymous:")
                memory.anonymous = mib;
            else
                memory.private_bytes += mib;
        }
        std::string rest;
        std::getline(file, rest);
    }
    return memory;
}

std::string process_name(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

struct TreeMemory {
    Memory total;
    Memory web;      // WebKitWebProcess
    Memory network;  // WebKitNetworkProcess
};

TreeMemory tree_memory(pid_t root) {
    TreeMemory tree;
    for (pid_t pid : process_tree(root)) {
        const Memory one = rollup(pid);
        const std::string name = process_name(pid);
        tree.total.pss += one.pss;
        tree.total.anonymous += one.anonymous;
        tree.total.private_bytes += one.private_bytes;
        // The kernel keeps 15 bytes of a name: "WebKitWebProces", "WebKitNetworkPr".
        Memory* part = name.rfind("WebKitWebProc", 0) == 0   ? &tree.web
                       : name.rfind("WebKitNetwork", 0) == 0 ? &tree.network
                                                             : nullptr;
        if (part != nullptr) {
            part->pss += one.pss;
            part->anonymous += one.anonymous;
        }
    }
    return tree;
}

void report(benchmark::State& state, const std::string& prefix, const TreeMemory& memory) {
    state.counters[prefix + "pss_mib"] = memory.total.pss;
    state.counters[prefix + "anon_mib"] = memory.total.anonymous;
    state.counters[prefix + "private_mib"] = memory.total.private_bytes;
    state.counters[prefix + "web_pss_mib"] = memory.web.pss;
    state.counters[prefix + "web_anon_mib"] = memory.web.anonymous;
    state.counters[prefix + "net_pss_mib"] = memory.network.pss;
}

// ---- the window on screen -----------------------------------------------------------------

// An X connection of the benchmark's own: presses the shortcut and looks for the window.
// A window may go between listing it and asking for its name: such errors are expected.
int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}

class ScreenProbe {
  public:
    ScreenProbe() : display_(XOpenDisplay(desktop_session().display().c_str())) {
        if (display_ == nullptr)
            throw std::runtime_error("cannot open the benchmark's display");
        XSetErrorHandler(ignore_x_error);
    }
    ~ScreenProbe() { XCloseDisplay(display_); }
    ScreenProbe(const ScreenProbe&) = delete;
    ScreenProbe& operator=(const ScreenProbe&) = delete;

    void press_shortcut() { tavrinel::bench::press_default_shortcut(display_); }

    // Whether a viewable window titled "Tavrinel" is on the screen.
    bool window_shown() { return shown_below(DefaultRootWindow(display_)); }

    // Polls until the window is (or is no longer) shown; the seconds it took, or none.
    std::optional<double> wait_for(bool shown, Clock::time_point since) {
        while (Clock::now() - since < kPatience) {
            if (window_shown() == shown)
                return std::chrono::duration<double>(Clock::now() - since).count();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return std::nullopt;
    }

  private:
    bool shown_below(::Window parent) {
        ::Window root = 0;
        ::Window up = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, parent, &root, &up, &children, &count) == 0)
            return false;
        bool found = false;
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display_, children[i], &attributes) == 0 ||
                attributes.map_state != IsViewable)
                continue;
            char* name = nullptr;
            if (XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
                found = std::string(name) == "Tavrinel";
                XFree(name);
            }
            if (!found)
                found = shown_below(children[i]);
        }
        if (children != nullptr)
            XFree(children);
        return found;
    }

    Display* display_;
};

// ---- the program --------------------------------------------------------------------------

// A data folder with the 10,000 clips and settings that keep them all; the program writes the
// line of its first paint.
struct Home {
    HistoryHome history{kClips};

    tavrinel::test::EnvironmentChanges environment() const {
        tavrinel::test::EnvironmentChanges environment = desktop_session().environment();
        environment.add(history.folders().environment());
        environment.set("TAVRINEL_STARTUP_TRACE", "1");
        return environment;
    }
};

Peer spawn(const std::vector<std::string>& argv, const Home& home) {
    return spawn_program(argv, home.environment());
}

// ---- the benchmarks -----------------------------------------------------------------------

// The same host, web context and hidden window with an empty page: what any page costs.
void BM_FloorHidden(benchmark::State& state) {
    desktop_session();
    for (auto _ : state) {
        const Home home;
        Peer host = spawn({TAVRINEL_FLOOR_HOST}, home);
        std::this_thread::sleep_for(kSettle);
        report(state, "", tree_memory(host.pid()));
        state.SetIterationTime(static_cast<double>(kSettle.count()));
        host.stop();
    }
}
BENCHMARK(BM_FloorHidden)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The same host and window shown with one focused text field, as the program's window is shown
// with its search field focused: what the field's blinking caret costs at rest.
void BM_FloorShownFocusedField(benchmark::State& state) {
    desktop_session();
    for (auto _ : state) {
        const Home home;
        Peer host = spawn({TAVRINEL_FLOOR_HOST, "--focused-field"}, home);
        ScreenProbe screen;
        if (!screen.wait_for(true, Clock::now()))
            throw std::runtime_error("the floor host did not show its window");
        // As a shown window of the program, it has the keyboard focus.
        (void)tavrinel::test::run_program(
            {"xdotool", "search", "--onlyvisible", "--name", "^Tavrinel$", "windowactivate"},
            desktop_session().environment());
        std::this_thread::sleep_for(kSettle);
        const Rest rest =
            measure_rest(host.pid(), kIdleMeasured, "floor shown, field focused", kListedThreads);
        state.counters["shown_cpu_percent"] = rest.cpu_percent;
        state.counters["shown_wakeups_60s"] = rest.wakeups;
        state.SetIterationTime(static_cast<double>(kIdleMeasured.count()));
        host.stop();
    }
}
BENCHMARK(BM_FloorShownFocusedField)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// A shown start with a copy waiting on the clipboard: spawn → that copy stored, and spawn →
// the first painted page. The iteration time is the first copy.
void BM_SpawnToFirstCopyAndPaint(benchmark::State& state) {
    desktop_session();
    filled_history(kClips);
    std::vector<double> copies;
    std::vector<double> paints;
    int run = 0;
    for (auto _ : state) {
        const Home home;
        copy_before_start(desktop_session(), "copied before start " + std::to_string(run++));
        const auto started = Clock::now();
        Peer program = spawn({program_path(TAVRINEL_PROGRAM)}, home);
        std::optional<double> paint;
        std::thread reader([&] {
            while (auto line = program.read_line(kPatience)) {
                if (line->rfind(kFirstPaintLine, 0) == 0) {
                    paint = std::chrono::duration<double>(Clock::now() - started).count();
                    break;
                }
            }
        });
        const std::optional<double> copy =
            wait_for_stored_copy(home.history.database(), kClips, started, kPatience);
        reader.join();
        program.stop();
        if (!copy || !paint)
            throw std::runtime_error("no first copy or no first paint within the patience");
        copies.push_back(*copy * 1000);
        paints.push_back(*paint * 1000);
        state.SetIterationTime(*copy);
    }
    state.counters["first_copy_ms_median"] = median(copies);
    state.counters["first_paint_ms_median"] = median(paints);
    for (size_t i = 0; i < copies.size(); ++i)
        std::fprintf(stderr, "run %zu: first copy %.0f ms, first paint %.0f ms\n", i, copies[i],
                     paints[i]);
}
BENCHMARK(BM_SpawnToFirstCopyAndPaint)
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

// A hidden start (as at sign-in): memory hidden; the shortcut shows and hides the window
// kShortcutShows times; CPU at rest while shown; memory hidden again after that use. The floor
// host runs beside it and is measured at the same moments: Pss depends on what else maps the
// same libraries, so only figures taken together compare.
void BM_ResidentHiddenAndShown(benchmark::State& state) {
    desktop_session();
    filled_history(kClips);
    for (auto _ : state) {
        const Home home;
        const Home floor_home;
        Peer program = spawn({program_path(TAVRINEL_PROGRAM), "--autostart"}, home);
        Peer floor = spawn({TAVRINEL_FLOOR_HOST}, floor_home);
        ScreenProbe screen;
        std::this_thread::sleep_for(kSettle);
        report(state, "hidden_", tree_memory(program.pid()));
        report(state, "hidden_floor_", tree_memory(floor.pid()));

        std::vector<double> shows;
        for (int i = 0; i < kShortcutShows; ++i) {
            auto pressed = Clock::now();
            screen.press_shortcut();
            const auto shown = screen.wait_for(true, pressed);
            if (!shown)
                throw std::runtime_error("the shortcut did not show the window");
            shows.push_back(*shown * 1000);
            std::this_thread::sleep_for(std::chrono::seconds(3));
            if (i + 1 == kShortcutShows)
                break;
            pressed = Clock::now();
            screen.press_shortcut();
            if (!screen.wait_for(false, pressed))
                throw std::runtime_error("the shortcut did not hide the window");
            std::this_thread::sleep_for(std::chrono::seconds(2));
        }
        state.counters["shortcut_to_shown_ms_first"] = shows.front();
        state.counters["shortcut_to_shown_ms_median"] = median(shows);
        for (size_t i = 0; i < shows.size(); ++i)
            std::fprintf(stderr, "show %zu: %.1f ms\n", i, shows[i]);

        std::this_thread::sleep_for(kSettle);
        const Rest rest =
            measure_rest(program.pid(), kIdleMeasured, "shown at rest", kListedThreads);
        state.counters["shown_cpu_percent"] = rest.cpu_percent;
        state.counters["shown_wakeups_60s"] = rest.wakeups;
        report(state, "shown_", tree_memory(program.pid()));

        const auto pressed = Clock::now();
        screen.press_shortcut();
        if (!screen.wait_for(false, pressed))
            throw std::runtime_error("the shortcut did not hide the window");
        std::this_thread::sleep_for(kSettle);
        report(state, "after_use_hidden_", tree_memory(program.pid()));
        report(state, "after_use_hidden_floor_", tree_memory(floor.pid()));
        state.SetIterationTime(static_cast<double>(kIdleMeasured.count()));
        program.stop();
        floor.stop();
    }
}
BENCHMARK(BM_ResidentHiddenAndShown)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
