// What the real program costs while it stays in the tray with 10,000 clips, on a private Xvfb
// with a window manager: the memory of its process tree while hidden (and of which its web and
// network processes), beside the floor of the same host and web view on an empty page; the CPU
// and wake-ups over 60 s with the window shown and nothing changing; and the times from spawn
// to the first captured copy, from spawn to the first painted page, and from the shortcut to
// the window on screen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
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

// Xlib last: its macros (Status, Bool) would rename the project's types.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Status

namespace {

using tavrinel::test::HomeFolders;
using tavrinel::test::Peer;
using tavrinel::test::PeerOutput;
using tavrinel::test::process_tree;
using tavrinel::test::XSession;
using Clock = std::chrono::steady_clock;

constexpr int kClips = 10'000;
constexpr const char* kFirstPaintLine = "tavrinel startup: first page painted";
// After start-up (page load, first list, first clipboard pass) the tree is at rest; on a busy
// machine that took up to a minute.
constexpr std::chrono::seconds kSettle{30};
constexpr std::chrono::seconds kIdleMeasured{60};
// Shortcut presses per run; each shows the window and the next hides it again.
constexpr int kShortcutShows = 5;
constexpr std::chrono::seconds kPatience{30};

constexpr const char* kSettings = R"({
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

const XSession& session() {
    static const std::unique_ptr<XSession> started = [] {
        auto session = XSession::start({.window_manager = true});
        if (!session.ok())
            throw std::runtime_error(session.error());
        return std::move(session).value();
    }();
    return *started;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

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

// ---- CPU and wake-ups ---------------------------------------------------------------------

struct ThreadUse {
    std::string name;
    long ticks = 0;     // user + system time in clock ticks
    long switches = 0;  // voluntary + involuntary context switches
};

std::map<std::string, ThreadUse> sample_threads(pid_t root) {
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
            use.name = process_name(pid) + ":" + line.substr(open + 1, close - open - 1);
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
            threads[std::to_string(pid) + "/" + task.path().filename().string()] = use;
        }
    }
    return threads;
}

struct Rest {
    double cpu_percent = 0;
    double wakeups = 0;
};

// The tree over kIdleMeasured; the threads that woke go to standard error, busiest first.
Rest measure_rest(pid_t root, const char* label) {
    const auto before = sample_threads(root);
    std::this_thread::sleep_for(kIdleMeasured);
    const auto after = sample_threads(root);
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
            woke.emplace_back(s, use.name + " ticks " + std::to_string(t));
    }
    std::sort(woke.rbegin(), woke.rend());
    std::fprintf(stderr, "%s: %ld ticks, %ld wake-ups in %lld s\n", label, ticks, switches,
                 static_cast<long long>(kIdleMeasured.count()));
    for (size_t i = 0; i < woke.size() && i < 12; ++i)
        std::fprintf(stderr, "  %6ld  %s\n", woke[i].first, woke[i].second.c_str());
    Rest rest;
    rest.cpu_percent = 100.0 * static_cast<double>(ticks) /
                       static_cast<double>(sysconf(_SC_CLK_TCK)) /
                       static_cast<double>(kIdleMeasured.count());
    rest.wakeups = static_cast<double>(switches);
    return rest;
}

// ---- the window on screen -----------------------------------------------------------------

// An X connection of the benchmark's own: presses the shortcut and looks for the window.
// A window may go between listing it and asking for its name: such errors are expected.
int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}

class ScreenProbe {
  public:
    ScreenProbe() : display_(XOpenDisplay(session().display().c_str())) {
        if (display_ == nullptr)
            throw std::runtime_error("cannot open the benchmark's display");
        XSetErrorHandler(ignore_x_error);
    }
    ~ScreenProbe() { XCloseDisplay(display_); }
    ScreenProbe(const ScreenProbe&) = delete;
    ScreenProbe& operator=(const ScreenProbe&) = delete;

    void press_shortcut() {
        const KeyCode keys[] = {XKeysymToKeycode(display_, XK_Alt_L),
                                XKeysymToKeycode(display_, XK_Shift_L),
                                XKeysymToKeycode(display_, XK_v)};
        for (KeyCode key : keys)
            XTestFakeKeyEvent(display_, key, True, CurrentTime);
        for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
            XTestFakeKeyEvent(display_, *key, False, CurrentTime);
        XFlush(display_);
    }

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

const std::filesystem::path& filled_history() {
    static const tavrinel::test::TempFolder folder;
    static const std::filesystem::path db = [] {
        const auto path = folder.path() / "history.db";
        if (!tavrinel::store::init_clip_database(tavrinel::platform::native_system_io(), path).ok())
            throw std::runtime_error("could not create the history");
        auto connection = tavrinel::store::open_clip_database(path);
        (void)connection->execute("BEGIN");
        auto insert = connection->prepare(
            "INSERT INTO clips (content_type, text_preview, raw_data, created_at, content_hash, "
            "copied_from_app) VALUES ('text', ?1, ?2, ?3, ?4, 'Writer')");
        for (int i = 0; i < kClips; ++i) {
            const std::string text = "stored clip number " + std::to_string(i) +
                                     " with a few words of history text to index";
            auto clip = tavrinel::store::build_text_clip(text, "text", std::nullopt, std::nullopt,
                                                         std::nullopt);
            char created[32];
            std::snprintf(created, sizeof created, "2024-%02d-%02d %02d:%02d:00", 1 + i % 12,
                          1 + i % 28, i % 24, i % 60);
            insert->reset();
            (void)insert->bind_text(1, clip->text_preview);
            (void)insert->bind_blob(2, clip->raw_data);
            (void)insert->bind_text(3, created);
            (void)insert->bind_text(4, clip->content_hash);
            (void)insert->run();
        }
        (void)connection->execute("COMMIT");
        (void)connection->execute("PRAGMA wal_checkpoint(TRUNCATE)");
        return path;
    }();
    return db;
}

// A data folder with the 10,000 clips and settings that keep them all.
struct Home {
    HomeFolders folders;
    std::filesystem::path data = folders.data_home() / "com.marrowdyne.tavrinel";

    Home() {
        std::filesystem::create_directories(data);
        std::filesystem::copy_file(filled_history(), data / "tavrinel.db");
        std::ofstream(data / "desktop-settings.json") << kSettings;
    }
    tavrinel::test::EnvironmentChanges environment() const {
        tavrinel::test::EnvironmentChanges environment = session().environment();
        environment.add(folders.environment());
        environment.set("TAVRINEL_STARTUP_TRACE", "1");
        return environment;
    }
};

// The program measured: the one built beside this benchmark, or another build (an earlier one,
// for a before-and-after) named by TAVRINEL_BENCH_PROGRAM.
std::string program_path() {
    const char* other = std::getenv("TAVRINEL_BENCH_PROGRAM");
    return other != nullptr && other[0] != '\0' ? other : TAVRINEL_PROGRAM;
}

Peer spawn(const std::vector<std::string>& argv, const Home& home) {
    auto spawned = Peer::start(argv, home.environment(), PeerOutput::kStderr);
    if (!spawned.ok())
        throw std::runtime_error(spawned.error());
    return std::move(spawned).value();
}

// ---- the benchmarks -----------------------------------------------------------------------

// The same host, web context and hidden window with an empty page: what any page costs.
void BM_FloorHidden(benchmark::State& state) {
    session();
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
    session();
    for (auto _ : state) {
        const Home home;
        Peer host = spawn({TAVRINEL_FLOOR_HOST, "--focused-field"}, home);
        ScreenProbe screen;
        if (!screen.wait_for(true, Clock::now()))
            throw std::runtime_error("the floor host did not show its window");
        // As a shown window of the program, it has the keyboard focus.
        (void)tavrinel::test::run_program(
            {"xdotool", "search", "--onlyvisible", "--name", "^Tavrinel$", "windowactivate"},
            session().environment());
        std::this_thread::sleep_for(kSettle);
        const Rest rest = measure_rest(host.pid(), "floor shown, field focused");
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
    session();
    filled_history();
    std::vector<double> copies;
    std::vector<double> paints;
    int run = 0;
    for (auto _ : state) {
        const Home home;
        const std::string copied = "copied before start " + std::to_string(run++);
        if (tavrinel::test::xclip_copy(session(), copied).exit_code != 0)
            throw std::runtime_error("xclip could not copy");
        const auto started = Clock::now();
        Peer program = spawn({program_path()}, home);
        std::optional<double> copy;
        std::optional<double> paint;
        std::thread reader([&] {
            while (auto line = program.read_line(kPatience)) {
                if (line->rfind(kFirstPaintLine, 0) == 0) {
                    paint = std::chrono::duration<double>(Clock::now() - started).count();
                    break;
                }
            }
        });
        while (!copy && Clock::now() - started < kPatience) {
            auto rows = tavrinel::store::count_clips(home.data / "tavrinel.db");
            if (rows.ok() && *rows > kClips)
                copy = std::chrono::duration<double>(Clock::now() - started).count();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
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
    session();
    filled_history();
    for (auto _ : state) {
        const Home home;
        const Home floor_home;
        Peer program = spawn({program_path(), "--autostart"}, home);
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
        const Rest rest = measure_rest(program.pid(), "shown at rest");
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
