// The real program on a private Xvfb with a window manager, driven through its page by
// WebKitWebDriver, over a history that holds a huge text (200 MiB; TAVRINEL_BENCH_TEXT_MIB sets
// another size) and a 10000x10000 image. For each command that works on a whole clip: the
// longest the window took to answer _NET_WM_PING (which GTK answers from its main loop) while
// the command ran and for a few seconds after its answer, and the main process's peak resident
// memory above what it held just before. TAVRINEL_BENCH_PROGRAM names another build to measure.
#include <benchmark/benchmark.h>
#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/history_start.h"
#include "bench/support/shortcut_keys.h"
#include "bench/whole_clip/webdriver_client.h"
#include "common/image_codec.h"
#include "store/clip_records.h"
#include "store/save_clip.h"
#include "support/process_tree.h"
#include "support/x11_session.h"

// Xlib last: its macros (Status, Bool) would rename the project's types.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Status

namespace {

using tavrinel::bench::desktop_session;
using tavrinel::bench::HistoryHome;
using tavrinel::bench::program_path;
using tavrinel::bench::WebDriverSession;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

// 10,000 × 10,000 gray pixels, which is 100,000,000 bytes of pixel data.
constexpr std::uint32_t kImageSide = 10'000;
// The history besides the two huge clips.
constexpr int kSmallClips = 100;
// Watched after each answer too: work that the command leaves behind (the monitor reading the
// write back) counts.
constexpr std::chrono::seconds kAfterAnswer{4};
// The pause between one answered ping and the next.
constexpr std::chrono::milliseconds kPingPause{10};
// The text's repeated line, as the page makes it for copy_text_value.
constexpr const char* kLine = "The quarterly report is attached; cafe notes follow, ok\n";

// Reads the size in MiB and shifts it into bytes, so the default 200 gives 209,715,200. An unset
// or empty variable means 200; a value that is not a number makes std::stoul throw.
std::size_t text_bytes() {
    const char* mib = std::getenv("TAVRINEL_BENCH_TEXT_MIB");
    const std::size_t size = mib != nullptr && mib[0] != '\0' ? std::stoul(mib) : 200;
    return size << 20;
}

// Installed by Pinger so that X errors, such as a property read on a window that has just gone, do
// not end the process through Xlib's default handler.
int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}

// ---- memory of the main process -----------------------------------------------------------

long status_kib(pid_t pid, const std::string& key) {
    // Reads /proc/<pid>/status word by word and returns the number after `key`, in kB. It returns
    // 0 when the file or the key is missing.
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (file >> word) {
        if (word == key) {
            long kib = 0;
            file >> kib;
            return kib;
        }
    }
    return 0;
}

// Sets the peak to the present resident size.
void reset_peak(pid_t pid) {
    // Writing "5" to clear_refs resets the process's VmHWM peak to its current resident size.
    std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
}

// Walks the driver's process tree and returns the first process whose comm is "tavrinel"; it
// throws when there is none.
pid_t program_pid(pid_t driver) {
    for (pid_t pid : tavrinel::test::process_tree(driver)) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name == "tavrinel")
            return pid;
    }
    throw std::runtime_error("the program is not among the driver's children");
}

// ---- the window's answers -----------------------------------------------------------------

// Pings the program's window from a connection of its own, one ping at a time, and keeps the
// longest wait for an answer (a ping still unanswered counts with its age so far).
class Pinger {
  public:
    // Pings go over a display connection of their own, used after construction only by the ping
    // thread. Selecting SubstructureNotifyMask on the root lets this connection receive the ping
    // replies, which are sent to the root window.
    explicit Pinger(pid_t program) : display_(XOpenDisplay(desktop_session().display().c_str())) {
        if (display_ == nullptr)
            throw std::runtime_error("cannot open the benchmark's display");
        XSetErrorHandler(ignore_x_error);
        protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
        ping_ = XInternAtom(display_, "_NET_WM_PING", False);
        pid_atom_ = XInternAtom(display_, "_NET_WM_PID", False);
        window_ = find(DefaultRootWindow(display_), program);
        if (window_ == 0)
            throw std::runtime_error("the program's window does not take pings");
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        thread_ = std::thread([this] { run(); });
    }
    ~Pinger() {
        stop_ = true;
        thread_.join();
        XCloseDisplay(display_);
    }
    Pinger(const Pinger&) = delete;
    Pinger& operator=(const Pinger&) = delete;

    // Starts a new longest wait.
    void restart() {
        // Under the mutex, so it cannot interleave with run() recording an answer.
        std::lock_guard<std::mutex> held(mutex_);
        longest_ = 0;
        answered_ = 0;
    }
    // The longest wait, ms, since restart(), and the pings answered.
    std::pair<double, long> longest() {
        std::lock_guard<std::mutex> held(mutex_);
        // A ping still outstanding counts with its current age. For example, if longest_ is 40 ms
        // and a ping has waited 250 ms, the result is 250.
        const double open = std::chrono::duration<double, std::milli>(Clock::now() - sent_).count();
        return {std::max(longest_, waiting_ ? open : 0.0), answered_};
    }

  private:
    // A window qualifies only when its _NET_WM_PID is the program's pid, its WM_PROTOCOLS lists
    // _NET_WM_PING, and its name is "Tavrinel". Each check returns early when it fails.
    bool takes_pings(::Window window, pid_t program) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        bool ours = false;
        if (XGetWindowProperty(display_, window, pid_atom_, 0, 1, False, XA_CARDINAL, &type,
                               &format, &count, &after, &data) == Success &&
            data != nullptr) {
            // Xlib returns 32-bit-format properties as an array of long, hence the unsigned long
            // read.
            ours = count == 1 &&
                   static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == program;
            XFree(data);
        }
        if (!ours)
            return false;
        Atom* protocols = nullptr;
        int listed = 0;
        bool pings = false;
        if (XGetWMProtocols(display_, window, &protocols, &listed) != 0) {
            pings = std::find(protocols, protocols + listed, ping_) != protocols + listed;
            XFree(protocols);
        }
        if (!pings)
            return false;
        char* name = nullptr;
        bool main = false;
        if (XFetchName(display_, window, &name) != 0 && name != nullptr) {
            main = std::string(name) == "Tavrinel";
            XFree(name);
        }
        return main;
    }

    ::Window find(::Window parent, pid_t program) {
        ::Window root = 0;
        ::Window up = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        // Depth first: each child is tested before its subtree is searched, and the search stops
        // at the first match. It returns 0 when no window qualifies.
        if (XQueryTree(display_, parent, &root, &up, &children, &count) == 0)
            return 0;
        ::Window found = 0;
        for (unsigned i = 0; i < count && found == 0; ++i) {
            found = takes_pings(children[i], program) ? children[i] : find(children[i], program);
        }
        if (children != nullptr)
            XFree(children);
        return found;
    }

    // Sends one ping and waits for its reply before the next one. The serial in l[1] ties a reply
    // to its ping. Stopping while still waiting leaves that ping uncounted.
    void run() {
        long serial = 1;
        while (!stop_) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window_;
            event.xclient.message_type = protocols_;
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(ping_);
            event.xclient.data.l[1] = serial;
            event.xclient.data.l[2] = static_cast<long>(window_);
            {
                // sent_ and waiting_ are set before the event goes out, so longest() already sees
                // the ping's age.
                std::lock_guard<std::mutex> held(mutex_);
                sent_ = Clock::now();
                waiting_ = true;
            }
            XSendEvent(display_, window_, False, NoEventMask, &event);
            XFlush(display_);
            bool answered = false;
            while (!answered && !stop_) {
                // Every queued event is drained. Only a WM_PROTOCOLS ClientMessage carrying the
                // current serial counts as the answer; everything else is dropped.
                while (XPending(display_) > 0) {
                    XEvent reply;
                    XNextEvent(display_, &reply);
                    answered = answered || (reply.type == ClientMessage &&
                                            reply.xclient.message_type == protocols_ &&
                                            reply.xclient.data.l[1] == serial);
                }
                // Polls every 0.5 ms, so a measured wait includes up to that much delay.
                if (!answered)
                    std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            {
                std::lock_guard<std::mutex> held(mutex_);
                waiting_ = false;
                if (answered) {
                    longest_ = std::max(
                        longest_,
                        std::chrono::duration<double, std::milli>(Clock::now() - sent_).count());
                    ++answered_;
                }
            }
            ++serial;
            std::this_thread::sleep_for(kPingPause);
        }
    }

    Display* display_;
    Atom protocols_ = 0;
    Atom ping_ = 0;
    Atom pid_atom_ = 0;
    ::Window window_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // The mutex guards sent_, waiting_, longest_ and answered_, which are shared between the ping
    // thread and the callers.
    std::mutex mutex_;
    Clock::time_point sent_;
    bool waiting_ = false;
    double longest_ = 0;
    long answered_ = 0;
};

// ---- the paste target ---------------------------------------------------------------------

// A plain window of the benchmark's own: the application the program pastes into.
class TargetWindow {
  public:
    // A white 300×200 window on its own display connection. XSync makes the X server handle the
    // map request before the constructor returns.
    TargetWindow() : display_(XOpenDisplay(desktop_session().display().c_str())) {
        if (display_ == nullptr)
            throw std::runtime_error("cannot open the benchmark's display");
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 300, 200, 0, 0,
                                      0xffffff);
        XStoreName(display_, window_, "Paste target");
        XMapWindow(display_, window_);
        XSync(display_, False);
    }
    ~TargetWindow() { XCloseDisplay(display_); }
    TargetWindow(const TargetWindow&) = delete;
    TargetWindow& operator=(const TargetWindow&) = delete;

    ::Window id() const { return window_; }
    void press_shortcut() { tavrinel::bench::press_default_shortcut(display_); }

  private:
    Display* display_;
    ::Window window_ = 0;
};

// ---- the program over the huge history ----------------------------------------------------

struct HugeHistory {
    // A history holding 100 small clips, to which the constructor adds the two huge ones.
    HistoryHome home{kSmallClips};
    std::int64_t text_id = 0;
    std::int64_t image_id = 0;

    HugeHistory() {
        std::string text;
        text.reserve(text_bytes() + 64);
        // kLine is 56 bytes, so the default 209,715,200 bytes end after 3,744,915 lines, or
        // 209,715,240 bytes, which fits within the extra 64 bytes reserved.
        while (text.size() < text_bytes())
            text += kLine;
        auto text_clip = tavrinel::store::build_text_clip(std::move(text), "text", std::nullopt,
                                                          std::nullopt, std::nullopt);
        text_clip->copied_from_app = "Writer";
        text_id = save(std::move(*text_clip));

        tavrinel::DecodedImage image;
        image.width = kImageSide;
        image.height = kImageSide;
        image.layout = tavrinel::PixelLayout::kGray;
        image.pixels.resize(std::size_t{kImageSide} * kImageSide);
        for (std::size_t i = 0; i < image.pixels.size(); ++i)
            image.pixels[i] = static_cast<std::uint8_t>((i / kImageSide + i % kImageSide) & 0xff);
        auto image_clip = tavrinel::store::build_image_clip(image, std::nullopt, std::nullopt);
        if (!image_clip.ok())
            throw std::runtime_error(image_clip.error());
        image_clip->copied_from_app = "Painter";
        image_id = save(std::move(*image_clip));
    }

    std::int64_t save(tavrinel::store::CapturedClip clip) {
        // Throws both on an error and on an empty result, so every stored huge clip has an id.
        auto saved = tavrinel::store::save_captured_clip(home.database(), std::move(clip), false);
        if (!saved.ok() || !saved->has_value())
            throw std::runtime_error("could not store a huge clip");
        return (*saved)->id;
    }
};

// The last script argument is the driver's callback. String results pass through and any other
// value becomes null, so every answer has the form {ok, value}.
const char* kInvoke = R"(
const [command, args, done] = arguments;
window.__tavrinelBridge.invoke(command, args).then(
    (value) => done({ok: true, value: typeof value === 'string' ? value : null}),
    (error) => done({ok: false, value: String(error)}));
)";

// The page builds the text itself with repeat, so the driver request carries only one line and a
// count.
const char* kCopyHugeText = R"(
const [line, repeats, done] = arguments;
window.__tavrinelBridge.invoke('copy_text_value', {text: line.repeat(repeats)}).then(
    (value) => done({ok: true, value}), (error) => done({ok: false, value: String(error)}));
)";

// Only the length of fullText is sent back, not the text.
const char* kWholeText = R"(
const [id, done] = arguments;
window.__tavrinelBridge.invoke('get_clip_detail', {id, wholeText: true}).then(
    (detail) => done({ok: true, value: String(detail.fullText.length)}),
    (error) => done({ok: false, value: String(error)}));
)";

// Polls every 50 ms until the bridge exists; the session's script timeout bounds the wait.
const char* kBridgeReady = R"(
const done = arguments[arguments.length - 1];
const look = () => window.__tavrinelBridge ? done(true) : setTimeout(look, 50);
look();
)";

class Program {
  public:
    // Members are built in declaration order. history_ fills the store before driver_ launches the
    // program with history_'s folders in its environment. The Pinger waits until five seconds
    // after the bridge is ready.
    Program()
        : driver_(program_path(TAVRINEL_PROGRAM), environment()),
          pid_(program_pid(driver_.driver_pid())) {
        driver_.run_async(kBridgeReady, json::array());
        // Start-up settles: the first list, the first clipboard pass.
        std::this_thread::sleep_for(std::chrono::seconds(5));
        pinger_ = std::make_unique<Pinger>(pid_);
    }

    tavrinel::test::EnvironmentChanges environment() {
        tavrinel::test::EnvironmentChanges environment = desktop_session().environment();
        environment.add(history_.home.folders().environment());
        return environment;
    }

    json invoke(const std::string& command, const json& args) {
        return driver_.run_async(kInvoke, json::array({command, args}));
    }

    // The window hidden, the target active, the shortcut: the target becomes the paste target.
    void open_from_target() {
        invoke("builtin:window.hide", json::object());
        std::this_thread::sleep_for(std::chrono::seconds(1));
        (void)tavrinel::test::run_program(
            {"xdotool", "windowactivate", "--sync", std::to_string(target_.id())},
            desktop_session().environment());
        target_.press_shortcut();
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }

    // Runs one row: `call` makes the call and gives its answer.
    template <class Call>
    void measure(benchmark::State& state, const char* row, Call call) {
        // What the last row left behind (the monitor reading a write back) has ended.
        std::this_thread::sleep_for(std::chrono::seconds(6));
        const long start_kib = status_kib(pid_, "VmRSS:");
        reset_peak(pid_);
        pinger_->restart();
        const auto began = Clock::now();
        const json answer = call();
        const double answered_s = std::chrono::duration<double>(Clock::now() - began).count();
        std::this_thread::sleep_for(kAfterAnswer);
        const auto [longest_ms, pings] = pinger_->longest();
        const long peak_kib = status_kib(pid_, "VmHWM:");
        if (!answer.is_object() || !answer.value("ok", false))
            throw std::runtime_error("the command failed: " + answer.dump().substr(0, 300));
        state.counters["window_answer_longest_ms"] = longest_ms;
        state.counters["pings_answered"] = static_cast<double>(pings);
        state.counters["peak_above_start_mib"] = static_cast<double>(peak_kib - start_kib) / 1024;
        state.counters["start_rss_mib"] = static_cast<double>(start_kib) / 1024;
        state.counters["answered_s"] = answered_s;
        // With UseManualTime, the reported time is the time until the answer, not counting the
        // watch afterwards.
        state.SetIterationTime(answered_s);
        std::fprintf(stderr,
                     "%s: answer after %.2f s, window answered within %.0f ms, peak +%.0f MiB\n",
                     row, answered_s, longest_ms, static_cast<double>(peak_kib - start_kib) / 1024);
    }

    const HugeHistory& history() const { return history_; }
    WebDriverSession& driver() { return driver_; }

  private:
    HugeHistory history_;
    TargetWindow target_;
    WebDriverSession driver_;
    pid_t pid_;
    std::unique_ptr<Pinger> pinger_;
};

// Ended at exit before the X session, which was started first.
Program& program() {
    // desktop_session() is built first so its static outlives this one: statics are destroyed in
    // reverse order.
    static const std::unique_ptr<Program> running = [] {
        desktop_session();
        return std::make_unique<Program>();
    }();
    return *running;
}

void run_row(benchmark::State& state, const char* row, const std::function<json(Program&)>& call) {
    Program& p = program();
    // Each iteration shares the one Program across all rows.
    for (auto _ : state)
        p.measure(state, row, [&] { return call(p); });
}

// No command: how long the window takes to answer on this machine as it is now.
void BM_AtRest(benchmark::State& state) {
    // The 6-second sleep stands in for a command, so the ping waits reflect the machine alone.
    run_row(state, "at rest", [](Program&) {
        std::this_thread::sleep_for(std::chrono::seconds(6));
        return json{{"ok", true}};
    });
}

void BM_ActivateText(benchmark::State& state) {
    run_row(state, "activate_clip, text", [](Program& p) {
        return p.invoke("activate_clip", {{"id", p.history().text_id}});
    });
}

void BM_PasteText(benchmark::State& state) {
    // Done before the rows are measured, so the reopening stays outside the measured time.
    program().open_from_target();
    run_row(state, "paste_clip, text", [](Program& p) {
        return p.invoke("paste_clip", {{"id", p.history().text_id}, {"keepWindowOpen", true}});
    });
}

void BM_ExportText(benchmark::State& state) {
    run_row(state, "export_clip, text", [](Program& p) {
        // The export goes under the history's data home, in export/clip.txt.
        const auto destination = p.history().home.folders().data_home() / "export" / "clip.txt";
        return p.invoke("export_clip",
                        {{"id", p.history().text_id}, {"destinationPath", destination.string()}});
    });
}

void BM_DetailWholeText(benchmark::State& state) {
    run_row(state, "get_clip_detail wholeText", [](Program& p) {
        return p.driver().run_async(kWholeText, json::array({p.history().text_id}));
    });
}

void BM_CopyTextValue(benchmark::State& state) {
    run_row(state, "copy_text_value", [](Program& p) {
        // The count is 209,715,200 / 56 = 3,744,914 lines for the default size, 16 bytes short of
        // text_bytes().
        const std::size_t line = std::string(kLine).size();
        return p.driver().run_async(kCopyHugeText, json::array({kLine, text_bytes() / line}));
    });
}

void BM_ActivateImage(benchmark::State& state) {
    run_row(state, "activate_clip, image", [](Program& p) {
        return p.invoke("activate_clip", {{"id", p.history().image_id}});
    });
}

void BM_PasteImage(benchmark::State& state) {
    program().open_from_target();
    run_row(state, "paste_clip, image", [](Program& p) {
        return p.invoke("paste_clip", {{"id", p.history().image_id}, {"keepWindowOpen", true}});
    });
}

// One manual-timed iteration per row, reported in seconds. Rows run in the order they are
// registered below.
#define WHOLE_CLIP_ROW(name) \
    BENCHMARK(name)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond)
// The copy last: it stores one more huge clip, and the monitor reads its write back.
WHOLE_CLIP_ROW(BM_AtRest);
WHOLE_CLIP_ROW(BM_ActivateText);
WHOLE_CLIP_ROW(BM_PasteText);
WHOLE_CLIP_ROW(BM_ExportText);
WHOLE_CLIP_ROW(BM_DetailWholeText);
WHOLE_CLIP_ROW(BM_ActivateImage);
WHOLE_CLIP_ROW(BM_PasteImage);
WHOLE_CLIP_ROW(BM_CopyTextValue);

}  // namespace

BENCHMARK_MAIN();
