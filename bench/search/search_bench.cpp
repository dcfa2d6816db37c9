// The time from a letter typed in the History view's search box to the rows of its result on
// screen, in the real program on a private Xvfb with a window manager: the key is pressed
// through XTest and the rows are on screen at the first X damage of the table's rows area
// after which that area shows other pixels.
// Histories of 10,000 and 100,000 text clips, and 10,000 with a source icon on every row.
#include <benchmark/benchmark.h>
#include <sys/select.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/support/history_start.h"
#include "common/image_codec.h"
#include "store/clip_database.h"
#include "store/clip_records.h"
#include "support/program.h"
#include "support/x11_session.h"

// Xlib last: its macros (Status, Bool) would rename the project's types.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#undef Status

namespace {

using tavrinel::bench::desktop_session;
using tavrinel::bench::HistoryHome;
using tavrinel::bench::kFirstPaintLine;
using tavrinel::bench::median;
using tavrinel::bench::program_path;
using tavrinel::bench::spawn_program;
using tavrinel::test::Peer;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kPatience{60};
// After the first paint: the first list, the detail and the first clipboard pass.
constexpr std::chrono::seconds kSettle{6};
// After each letter: its list, the detail that follows the new selection, and their drawing.
constexpr std::chrono::milliseconds kQuiet{900};
constexpr int kRounds = 8;

// The rows' area in the window of the default size: below the table's header, left of the
// detail panel, above the footer. The search box, the list count and the detail panel lie
// outside it.
constexpr int kRowsLeft = 20;
constexpr int kRowsTop = 175;
constexpr int kRowsRight = 560;
constexpr int kRowsBottom = 560;
// The search box's caret is drawn in a damage this narrow.
constexpr int kCaretWidth = 2;

// A 32×32 icon of one colour per application, as the capture stores it.
std::string icon_data_url() {
    tavrinel::DecodedImage image;
    image.width = 32;
    image.height = 32;
    image.layout = tavrinel::PixelLayout::kRgba;
    image.pixels.resize(32 * 32 * 4);
    for (size_t at = 0; at < image.pixels.size(); at += 4) {
        image.pixels[at] = static_cast<std::uint8_t>(at * 7);
        image.pixels[at + 1] = 90;
        image.pixels[at + 2] = static_cast<std::uint8_t>(at / 16);
        image.pixels[at + 3] = 255;
    }
    auto png = tavrinel::encode_png(image);
    if (!png.ok())
        throw std::runtime_error(png.error());
    return tavrinel::store::png_data_url(*png);
}

void give_every_row_an_icon(const std::filesystem::path& database) {
    auto connection = tavrinel::store::open_clip_database(database);
    if (!connection.ok())
        throw std::runtime_error(connection.error());
    auto update = connection->prepare("UPDATE clips SET copied_from_app_icon = ?1");
    if (!update.ok() || !update->bind_text(1, icon_data_url()).ok() || !update->run().ok())
        throw std::runtime_error("could not give the rows an icon");
}

int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}

// The benchmark's own X connection: finds the program's window, follows its damage and types.
class DamageProbe {
  public:
    DamageProbe() : display_(XOpenDisplay(desktop_session().display().c_str())) {
        if (display_ == nullptr)
            throw std::runtime_error("cannot open the benchmark's display");
        XSetErrorHandler(ignore_x_error);
        int error_base = 0;
        if (XDamageQueryExtension(display_, &damage_event_, &error_base) == 0)
            throw std::runtime_error("the X server has no DAMAGE extension");
    }
    ~DamageProbe() {
        if (damage_ != 0)
            XDamageDestroy(display_, damage_);
        XCloseDisplay(display_);
    }
    DamageProbe(const DamageProbe&) = delete;
    DamageProbe& operator=(const DamageProbe&) = delete;

    // Follows the damage of the shown window titled "Tavrinel"; false while there is none.
    bool follow_window() {
        const ::Window window = find(DefaultRootWindow(display_));
        if (window == 0)
            return false;
        window_ = window;
        damage_ = XDamageCreate(display_, window, XDamageReportRawRectangles);
        XSync(display_, False);
        return true;
    }

    void type(KeySym symbol) {
        const KeyCode key = XKeysymToKeycode(display_, symbol);
        XTestFakeKeyEvent(display_, key, True, CurrentTime);
        XTestFakeKeyEvent(display_, key, False, CurrentTime);
        XFlush(display_);
    }

    // Drops the damage reported until the window has drawn nothing but the blinking caret
    // for `quiet`.
    void wait_quiet(std::chrono::milliseconds quiet) {
        const auto until = Clock::now() + kPatience;
        auto last = Clock::now();
        while (Clock::now() - last < quiet && Clock::now() < until) {
            const std::optional<XRectangle> area = next_damage(std::chrono::milliseconds(20));
            if (area && area->width > kCaretWidth)
                last = Clock::now();
        }
    }

    // What the rows' area shows now.
    std::vector<char> rows_pixels() {
        XImage* image = XGetImage(display_, window_, kRowsLeft, kRowsTop, kRowsRight - kRowsLeft,
                                  kRowsBottom - kRowsTop, AllPlanes, ZPixmap);
        if (image == nullptr)
            throw std::runtime_error("cannot read the rows' area");
        std::vector<char> pixels(image->data,
                                 image->data + static_cast<size_t>(image->bytes_per_line) *
                                                   static_cast<size_t>(image->height));
        XDestroyImage(image);
        return pixels;
    }

    // Seconds from `since` to the first damage of the rows' area after which it no longer shows
    // `before`, or none. A damage that leaves the rows as they were (the typed letter drawn in
    // the same update) does not count.
    std::optional<double> rows_drawn(Clock::time_point since, const std::vector<char>& before) {
        while (Clock::now() - since < std::chrono::seconds(5)) {
            const std::optional<XRectangle> area = next_damage(std::chrono::milliseconds(50));
            const auto seen = Clock::now();
            if (area && area->x < kRowsRight && area->x + area->width > kRowsLeft &&
                area->y < kRowsBottom && area->y + area->height > kRowsTop &&
                rows_pixels() != before)
                return std::chrono::duration<double>(seen - since).count();
        }
        return std::nullopt;
    }

  private:
    std::optional<XRectangle> next_damage(std::chrono::milliseconds wait) {
        while (true) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == damage_event_ + XDamageNotify)
                    return reinterpret_cast<XDamageNotifyEvent&>(event).area;
            }
            const int fd = ConnectionNumber(display_);
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(fd, &readable);
            timeval timeout{0, static_cast<suseconds_t>(wait.count() * 1000)};
            if (select(fd + 1, &readable, nullptr, nullptr, &timeout) <= 0)
                return std::nullopt;
            if (XEventsQueued(display_, QueuedAfterReading) == 0)
                return std::nullopt;
        }
    }

    ::Window find(::Window parent) {
        ::Window root = 0;
        ::Window up = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, parent, &root, &up, &children, &count) == 0)
            return 0;
        ::Window found = 0;
        for (unsigned i = 0; i < count && found == 0; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display_, children[i], &attributes) == 0 ||
                attributes.map_state != IsViewable)
                continue;
            char* name = nullptr;
            if (XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
                if (std::string(name) == "Tavrinel")
                    found = children[i];
                XFree(name);
            }
            if (found == 0)
                found = find(children[i]);
        }
        if (children != nullptr)
            XFree(children);
        return found;
    }

    Display* display_;
    int damage_event_ = 0;
    ::Window window_ = 0;
    Damage damage_ = 0;
};

// Waits for the line of the first paint on the program's standard error.
void wait_for_first_paint(Peer& program) {
    while (auto line = program.read_line(kPatience)) {
        if (line->rfind(kFirstPaintLine, 0) == 0)
            return;
    }
    throw std::runtime_error("the program did not paint its first page");
}

// Rounds of "1" then "2" (the search "12"), then both erased: the first letter narrows the
// whole history, the second narrows the first result.
void search_rounds(benchmark::State& state, int clips, bool icons) {
    desktop_session();
    std::vector<double> first;
    std::vector<double> second;
    for (auto _ : state) {
        const HistoryHome home(clips);
        if (icons)
            give_every_row_an_icon(home.database());
        tavrinel::test::EnvironmentChanges environment = desktop_session().environment();
        environment.add(home.folders().environment());
        environment.set("TAVRINEL_STARTUP_TRACE", "1");
        Peer program = spawn_program({program_path(TAVRINEL_PROGRAM)}, environment);
        wait_for_first_paint(program);
        std::this_thread::sleep_for(kSettle);
        DamageProbe probe;
        if (!probe.follow_window())
            throw std::runtime_error("the window is not shown");
        probe.wait_quiet(kQuiet);
        for (int round = 0; round < kRounds; ++round) {
            for (auto [symbol, times] :
                 {std::pair{KeySym{XK_1}, &first}, std::pair{KeySym{XK_2}, &second}}) {
                const std::vector<char> before = probe.rows_pixels();
                const auto pressed = Clock::now();
                probe.type(symbol);
                const std::optional<double> drawn = probe.rows_drawn(pressed, before);
                if (!drawn)
                    throw std::runtime_error("the rows of a search were not drawn");
                times->push_back(*drawn * 1000);
                probe.wait_quiet(kQuiet);
            }
            probe.type(XK_BackSpace);
            probe.type(XK_BackSpace);
            probe.wait_quiet(kQuiet);
        }
        program.stop();
        state.SetIterationTime(median(first) / 1000);
    }
    state.counters["first_letter_ms_median"] = median(first);
    state.counters["second_letter_ms_median"] = median(second);
    state.counters["samples"] = static_cast<double>(first.size());
}

void BM_KeyToRows(benchmark::State& state) {
    search_rounds(state, static_cast<int>(state.range(0)), state.range(1) != 0);
}
BENCHMARK(BM_KeyToRows)
    ->ArgNames({"clips", "icons"})
    ->Args({10'000, 0})
    ->Args({10'000, 1})
    ->Args({100'000, 0})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
