// Capture on a real X server: copy-to-row latency, the share of rapid copies stored, the
// monitor's idle CPU, a 4K screenshot, an owner that cannot be read holding the clipboard (each
// with the monitor thread running as shipped) and the peak memory of capturing a large text.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "capture/clipboard_monitor.h"
#include "common/image_codec.h"
#include "platform/fake/fake_platform.h"
#include "platform/linux/posix_system_io.h"
#include "store/clip_database.h"
#include "store/clip_queries.h"
#include "support/temp_folder.h"
#include "support/x11_hostile_owner.h"
#include "support/x11_session.h"
#include "support/xclip.h"
// Last: Xlib defines Status and None as macros.
#include "platform/linux/x11_clipboard.h"
#include "platform/linux/x11_source_app.h"

namespace tavrinel::capture {
namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double process_cpu_seconds() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) / 1e9;
}

constexpr double kMiB = 1024.0 * 1024.0;

// A "VmRSS:"-style field of /proc/self/status, in bytes.
double status_bytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field))
            return std::stod(line.substr(field.size())) * 1024.0;
    }
    return 0;
}

// Starts a new peak of the resident set at the present size.
void reset_peak_memory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// One Xvfb, the X11 backend, a fresh database and the monitor on its own thread.
class CaptureRig {
  public:
    // Without `run_thread` the test drives the monitor with poll().
    bool start(bool run_thread = true) {
        auto session = test::XSession::start();
        if (!session.ok())
            return false;
        session_ = std::move(session).value();
        auto clipboard = platform::x11::X11Clipboard::create(session_->display());
        auto source = platform::x11::X11SourceApp::create(session_->display());
        if (!clipboard.ok() || !source.ok())
            return false;
        clipboard_ = std::move(clipboard).value();
        source_ = std::move(source).value();
        db_ = folder_ / "tavrinel.db";
        if (!store::init_clip_database(tavrinel::platform::native_system_io(), db_).ok())
            return false;
        ClipboardMonitorContext context;
        context.app = &fake_.app;
        context.clipboard = clipboard_.get();
        context.source_app = source_.get();
        context.log_line = [this](std::string_view line) {
            if (line.starts_with("Clipboard read failed: "))
                ++failed_reads_;
        };
        context.db_path = db_;
        context.clipboard_lock = std::make_shared<ClipboardLock>();
        context.suppressed_hash = std::make_shared<SuppressedHashCell>();
        context.settings = [] {
            CaptureSettings settings;
            settings.app_origin_tracking_enabled = true;
            settings.clip_storage_limit = 0;
            return Result<CaptureSettings>(settings);
        };
        context.default_settings = *context.settings();
        monitor_ = std::make_unique<ClipboardMonitor>(context);
        monitor_->poll_once();  // the first pass
        if (run_thread)
            thread_ = std::thread([this] { monitor_->run_while(running_); });
        return true;
    }
    void poll() { monitor_->poll_once(); }
    const test::XSession& session() const { return *session_; }
    int failed_reads() const { return failed_reads_.load(); }
    ~CaptureRig() {
        running_ = false;
        if (thread_.joinable())
            thread_.join();
    }

    void copy(const std::string& bytes, const std::string& target = "") {
        test::xclip_copy(*session_, bytes, target);
    }
    std::size_t events() { return fake_.app.emitted_named("clip-added").size(); }
    // Waits until `count` events have been sent or `limit` passes; the time it ended.
    Clock::time_point wait_for_events(std::size_t count, Clock::duration limit) {
        auto deadline = Clock::now() + limit;
        while (events() < count && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return Clock::now();
    }
    std::size_t rows() {
        auto count = store::count_clips(db_);
        return count.ok() ? static_cast<std::size_t>(*count) : 0;
    }

  private:
    std::unique_ptr<test::XSession> session_;
    std::unique_ptr<platform::x11::X11Clipboard> clipboard_;
    std::unique_ptr<platform::x11::X11SourceApp> source_;
    test::TempFolder folder_;
    std::filesystem::path db_;
    platform::fake::FakePlatform fake_;
    std::unique_ptr<ClipboardMonitor> monitor_;
    std::atomic<bool> running_{true};
    std::atomic<int> failed_reads_{0};
    std::thread thread_;
};

// From starting xclip to the row and its "clip-added" event; xclip's own start-up is inside.
void BM_CopyToRowLatency(benchmark::State& state) {
    CaptureRig rig;
    if (!rig.start()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    std::vector<double> samples;
    std::vector<double> xclip_runs;
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i) {
            std::size_t before = rig.events();
            auto start = Clock::now();
            rig.copy("latency sample " + std::to_string(i));
            xclip_runs.push_back(milliseconds(Clock::now() - start));
            auto end = rig.wait_for_events(before + 1, std::chrono::seconds(5));
            samples.push_back(milliseconds(end - start));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p90_ms"] = samples[samples.size() * 9 / 10];
    state.counters["max_ms"] = samples.back();
    // How long xclip itself took to start, read its input and fork: part of every sample.
    std::sort(xclip_runs.begin(), xclip_runs.end());
    state.counters["xclip_median_ms"] = xclip_runs[xclip_runs.size() / 2];
}
BENCHMARK(BM_CopyToRowLatency)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 distinct copies started 50 ms apart; the share that became rows.
void BM_RapidCopiesStored(benchmark::State& state) {
    CaptureRig rig;
    if (!rig.start()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    constexpr int kCopies = 200;
    for (auto _ : state) {
        auto next = Clock::now();
        for (int i = 0; i < kCopies; ++i) {
            std::this_thread::sleep_until(next);
            rig.copy("rapid copy number " + std::to_string(i));
            next += std::chrono::milliseconds(50);
        }
        rig.wait_for_events(kCopies, std::chrono::seconds(3));
    }
    state.counters["stored_fraction"] = static_cast<double>(rig.rows()) / kCopies;
}
BENCHMARK(BM_RapidCopiesStored)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// CPU used by the whole process (monitor, watcher and owner threads) while nothing is copied.
void BM_IdleCpu(benchmark::State& state) {
    CaptureRig rig;
    if (!rig.start()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    double share = 0;
    for (auto _ : state) {
        timespec cpu_start{};
        timespec cpu_end{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu_start);
        auto wall_start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(30));
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu_end);
        double cpu = static_cast<double>(cpu_end.tv_sec - cpu_start.tv_sec) +
                     static_cast<double>(cpu_end.tv_nsec - cpu_start.tv_nsec) / 1e9;
        double wall = std::chrono::duration<double>(Clock::now() - wall_start).count();
        share = 100.0 * cpu / wall;
    }
    state.counters["cpu_percent_of_core"] = share;
}
BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 3840x2160 RGBA screenshot copied as image/png, from starting xclip to its row.
void BM_Screenshot4K(benchmark::State& state) {
    CaptureRig rig;
    if (!rig.start()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    DecodedImage image;
    image.width = 3840;
    image.height = 2160;
    image.pixels.resize(std::size_t{image.width} * image.height * 4);
    std::mt19937 noise(5);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            std::uint8_t* p = &image.pixels[(std::size_t{y} * image.width + x) * 4];
            // Flat panels with text-like speckles, as a desktop screenshot has.
            bool speckle = (noise() % 16) == 0;
            p[0] = speckle ? static_cast<std::uint8_t>(noise()) : static_cast<std::uint8_t>(x / 15);
            p[1] = static_cast<std::uint8_t>(y / 9);
            p[2] = static_cast<std::uint8_t>((x + y) / 24);
            p[3] = 255;
        }
    }
    auto png = encode_png(image);
    std::string bytes(png->begin(), png->end());
    double elapsed = 0;
    for (auto _ : state) {
        std::size_t before = rig.events();
        auto start = Clock::now();
        rig.copy(bytes, "image/png");
        auto end = rig.wait_for_events(before + 1, std::chrono::seconds(30));
        elapsed = milliseconds(end - start);
    }
    state.counters["png_mib"] = static_cast<double>(bytes.size()) / (1024 * 1024);
    state.counters["stored_ms"] = elapsed;
    state.counters["stored"] = static_cast<double>(rig.rows());
}
BENCHMARK(BM_Screenshot4K)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// An owner whose content cannot be read holds the clipboard: 0, a 300 MiB text (over the read's
// size limit), 1, an INCR transfer that floods without end, 2, one that trickles without end.
// From the end of the first failed read, over 30 s: the process's CPU share, the failed reads,
// the bytes the owner handed over in the reads that ended and the peak resident memory; then
// the time from an ordinary copy to its row.
void BM_UnreadableOwnerHolds(benchmark::State& state) {
    CaptureRig rig;
    if (!rig.start()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    const test::IncrPace paces[] = {
        {.chunk_bytes = 65536, .chunks = 4800},
        {.chunk_bytes = 65536},
        {.chunk_bytes = 1024, .pause = std::chrono::milliseconds(20)},
    };
    for (auto _ : state) {
        auto owner = test::start_endless_incr_owner(rig.session(), paces[state.range(0)]);
        if (!owner.ok()) {
            state.SkipWithError(owner.error().c_str());
            return;
        }
        const auto first_deadline = Clock::now() + std::chrono::seconds(60);
        while (rig.failed_reads() == 0 && Clock::now() < first_deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (rig.failed_reads() == 0) {
            state.SkipWithError("the owner's content was read");
            return;
        }
        // The first read's own count comes when its requestor window is gone.
        const std::optional<std::string> first = owner->read_until("taken ");
        reset_peak_memory();
        const double cpu_start = process_cpu_seconds();
        const auto wall_start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(30));
        const double cpu = process_cpu_seconds() - cpu_start;
        const double wall = std::chrono::duration<double>(Clock::now() - wall_start).count();
        const double peak = status_bytes("VmHWM:");
        const int failed = rig.failed_reads() - 1;
        double taken = 0;
        while (auto line = owner->read_line(std::chrono::milliseconds(200))) {
            if (line->starts_with("taken "))
                taken += std::stod(line->substr(6));
        }
        const std::size_t before = rig.events();
        const auto copied = Clock::now();
        rig.copy("an ordinary copy after the unreadable owner");
        const auto stored = rig.wait_for_events(before + 1, std::chrono::seconds(10));
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
        state.counters["failed_reads_in_30s"] = failed;
        state.counters["pulled_mib_in_30s"] = taken / kMiB;
        state.counters["first_read_mib"] = first ? std::stod(first->substr(6)) / kMiB : -1;
        state.counters["peak_rss_mib_in_30s"] = peak / kMiB;
        state.counters["next_copy_stored_ms"] =
            rig.events() > before ? milliseconds(stored - copied) : -1;
    }
}
BENCHMARK(BM_UnreadableOwnerHolds)
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A 200 MiB text copied by xclip and captured by one poll: the process's peak resident memory
// from the start of the poll, as a multiple of the text, over the resident size before it and
// in all.
void BM_LargeTextCaptureMemory(benchmark::State& state) {
    CaptureRig rig;
    if (!rig.start(false)) {
        state.SkipWithError("no Xvfb");
        return;
    }
    constexpr std::size_t kTextBytes = std::size_t{200} << 20;
    for (auto _ : state) {
        {
            std::string text(kTextBytes, 'w');
            for (std::size_t i = 7; i < text.size(); i += 8)
                text[i] = ' ';
            rig.copy(text);
        }
        malloc_trim(0);
        const double before = status_bytes("VmRSS:");
        reset_peak_memory();
        const auto start = Clock::now();
        rig.poll();
        state.counters["capture_ms"] = milliseconds(Clock::now() - start);
        const double peak = status_bytes("VmHWM:");
        state.counters["text_mib"] = static_cast<double>(kTextBytes) / kMiB;
        state.counters["rss_before_mib"] = before / kMiB;
        state.counters["peak_rss_mib"] = peak / kMiB;
        state.counters["peak_over_before_x_text"] = (peak - before) / kTextBytes;
        state.counters["peak_x_text"] = peak / kTextBytes;
        state.counters["stored"] = static_cast<double>(rig.rows());
    }
}
BENCHMARK(BM_LargeTextCaptureMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrinel::capture

BENCHMARK_MAIN();
