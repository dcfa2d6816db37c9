// What paired phones make the server hold: the server runs in a process of its own over a real
// clip file, phones on 127.0.0.1 page, open large details and send a large image at once, and
// each case reports the server's peak memory above its start, how many phones got their answer
// and a digest of the answers. The window's status command (the clip count that
// get_backend_status runs) is timed beside a phone's large detail.
//
// The history holds a 100-megapixel image, and for the cases that name them a 50 MB and a
// 200 MiB text. Phone counts are arguments: the full counts and 2 each (the scale at which a
// server without the bound can still be measured on a shared machine).

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/base64.h"
#include "common/image_codec.h"
#include "platform/fake/call_log.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_system_services.h"
#include "platform/linux/posix_sockets.h"
#include "platform/linux/posix_system_io.h"
#include "store/clip_database.h"
#include "store/clip_database_keeper.h"
#include "store/clip_queries.h"
#include "store/clip_records.h"
#include "support/eventually.h"
#include "support/temp_folder.h"
#include "support/websocket_client.h"
#include "sync_server/sync_server_control.h"

namespace tavrinel::sync_server {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kPatience{600};

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A 10000×10000 RGBA picture whose PNG is about a megabyte: a gradient with a little noise.
const std::vector<std::uint8_t>& large_png() {
    static const std::vector<std::uint8_t> png = [] {
        DecodedImage image;
        image.width = 10'000;
        image.height = 10'000;
        image.layout = PixelLayout::kRgba;
        image.pixels.resize(std::size_t{image.width} * image.height * 4);
        std::uint32_t noise = 1;
        for (std::uint32_t y = 0; y < image.height; ++y) {
            std::uint8_t* row = image.pixels.data() + std::size_t{y} * image.width * 4;
            for (std::uint32_t x = 0; x < image.width; ++x) {
                row[x * 4] = static_cast<std::uint8_t>(x >> 6);
                row[x * 4 + 1] = static_cast<std::uint8_t>(y >> 6);
                row[x * 4 + 2] = 0x80;
                row[x * 4 + 3] = 0xFF;
            }
            noise = noise * 1103515245u + 12345u;
            row[(noise >> 8) % (std::size_t{image.width} * 4)] ^= 0x5A;
        }
        return *encode_png(image);
    }();
    return png;
}

std::string text_of_bytes(std::size_t bytes) {
    std::string text;
    text.reserve(bytes);
    static const std::string line = "A line of a long copied text, with words and a number 42.\n";
    while (text.size() + line.size() <= bytes)
        text += line;
    text.append(bytes - text.size(), 'x');
    return text;
}

struct HistoryContents {
    bool image = true;
    std::size_t large_text_bytes = 0;  // 0: none
};

// Small texts, then the large ones and the image, newest last (so they lead the list).
void fill_history(const std::filesystem::path& db, const HistoryContents& contents) {
    auto connection = store::open_clip_database(db);
    auto insert = connection->prepare(
        "INSERT INTO clips (content_type, text_preview, raw_data, created_at, content_hash) "
        "VALUES (?1, ?2, ?3, ?4, ?5)");
    int minute = 0;
    auto add = [&](const store::CapturedClip& clip) {
        insert->reset();
        (void)insert->bind_text(1, clip.content_type);
        (void)insert->bind_text(2, clip.text_preview);
        (void)insert->bind_blob(3, clip.raw_data);
        char time[32];
        std::snprintf(time, sizeof time, "2024-01-01 %02d:%02d:00", minute / 60, minute % 60);
        ++minute;
        (void)insert->bind_text(4, time);
        (void)insert->bind_text(5, clip.content_hash);
        (void)insert->run();
    };
    for (int i = 0; i < 40; ++i) {
        add(*store::build_text_clip("small clip " + std::to_string(i), "text", std::nullopt,
                                    std::nullopt, std::nullopt));
    }
    if (contents.large_text_bytes > 0) {
        add(*store::build_text_clip(text_of_bytes(contents.large_text_bytes), "text", std::nullopt,
                                    std::nullopt, std::nullopt));
    }
    if (contents.image) {
        store::CapturedClip image;
        image.content_type = "image";
        image.text_preview = "Image 10000x10000";
        image.raw_data = large_png();
        image.content_hash = store::compute_content_hash("image", image.raw_data, std::nullopt);
        add(image);
    }
}

// Lines between the bench and its server process.
bool write_line(int fd, const std::string& line) {
    std::string text = line + "\n";
    return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::optional<std::string> read_line(int fd) {
    std::string line;
    char c;
    while (::read(fd, &c, 1) == 1) {
        if (c == '\n')
            return line;
        line.push_back(c);
    }
    return std::nullopt;
}

// The server's side: runs the sync server over `db` and answers the bench's lines:
// "approve ID" and "status" (the longest clip count since the last "status", in ms).
[[noreturn]] void serve(const std::filesystem::path& db, int commands, int answers) {
    platform::fake::CallLog log;
    platform::fake::FakeClipboard clipboard(log);
    platform::fake::FakeRandom random(log);
    platform::posix::PosixSockets sockets;
    auto keeper = store::ClipDatabaseKeeper::open(db);
    auto state = std::make_shared<SyncServerState>(
        new_sync_server_state(std::make_shared<capture::ClipboardLock>(), sockets));
    auto port = std::make_shared<std::atomic<std::uint16_t>>(0);
    SyncStartRequest request;
    request.state = state;
    request.database_path = [db]() -> Result<std::filesystem::path> { return db; };
    request.random = &random;
    request.clipboard = &clipboard;
    request.system_io = &platform::native_system_io();
    request.port = 0;
    request.listening_port = port;
    if (!keeper || !start_sync_server(request) ||
        !test::eventually([&] { return port->load() != 0; }))
        _exit(1);
    write_line(answers, std::to_string(port->load()) + " " + *state->token->lock_ignoring_poison());
    // The window's status command counts the clips on the event loop; here every 20 ms.
    std::mutex slowest_mutex;
    double slowest = 0;
    std::thread([&] {
        for (;;) {
            Clock::time_point start = Clock::now();
            (void)store::count_clips(db);
            double took = ms_since(start);
            {
                std::lock_guard<std::mutex> hold(slowest_mutex);
                slowest = std::max(slowest, took);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }).detach();
    while (std::optional<std::string> line = read_line(commands)) {
        if (line->starts_with("approve ")) {
            write_line(answers, decide_sync_request(*state, line->substr(8), true) ? "ok" : "no");
        } else if (*line == "status") {
            std::lock_guard<std::mutex> hold(slowest_mutex);
            write_line(answers, std::to_string(slowest));
            slowest = 0;
        }
    }
    _exit(0);
}

std::uint64_t status_kib(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field + ":"))
            return std::stoull(line.substr(field.size() + 1));
    }
    return 0;
}

class ServerProcess {
  public:
    explicit ServerProcess(const HistoryContents& contents) {
        db_ = folder_ / "tavrinel.db";
        if (!store::init_clip_database(platform::native_system_io(), db_))
            return;
        fill_history(db_, contents);
        int to_server[2];
        int from_server[2];
        if (::pipe(to_server) != 0 || ::pipe(from_server) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(to_server[1]);
            ::close(from_server[0]);
            serve(db_, to_server[0], from_server[1]);
        }
        ::close(to_server[0]);
        ::close(from_server[1]);
        commands_ = to_server[1];
        answers_ = from_server[0];
        std::optional<std::string> ready = read_line(answers_);
        if (!ready)
            return;
        std::istringstream fields(*ready);
        fields >> port_ >> token_;
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            ::close(commands_);
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            ::close(answers_);
        }
    }
    bool ready() const { return port_ != 0; }

    std::unique_ptr<test::WebSocketClient> paired_phone(const std::string& id) {
        auto phone = std::make_unique<test::WebSocketClient>(port_);
        const std::string request = R"({"type":"pair_request","payload":{"token":")" + token_ +
                                    R"(","device_id":")" + id + R"(","device_name":"Bench"}})";
        if (!phone->connected() || !phone->handshake() || phone->ask(request).empty())
            return nullptr;
        write_line(commands_, "approve " + id);
        if (read_line(answers_) != "ok" ||
            phone->ask(request).find("approved") == std::string::npos)
            return nullptr;
        return phone;
    }

    // Starts a new peak: the resident size now, from which the peak is counted.
    std::uint64_t start_peak() const {
        std::ofstream("/proc/" + std::to_string(pid_) + "/clear_refs") << "5";
        return status_kib(pid_, "VmRSS");
    }
    double peak_mib_above(std::uint64_t start_kib) const {
        std::uint64_t peak = status_kib(pid_, "VmHWM");
        return peak > start_kib ? static_cast<double>(peak - start_kib) / 1024.0 : 0.0;
    }
    // The longest status count since the last call.
    double slowest_status_ms() {
        write_line(commands_, "status");
        std::optional<std::string> line = read_line(answers_);
        return line ? std::stod(*line) : -1;
    }

  private:
    test::TempFolder folder_;
    std::filesystem::path db_;
    pid_t pid_ = -1;
    int commands_ = -1;
    int answers_ = -1;
    std::uint16_t port_ = 0;
    std::string token_;
};

using Phones = std::vector<std::unique_ptr<test::WebSocketClient>>;

Phones paired_phones(ServerProcess& server, std::size_t count) {
    Phones phones;
    for (std::size_t i = 0; i < count; ++i) {
        phones.push_back(server.paired_phone("phone-" + std::to_string(i)));
        if (!phones.back())
            return {};
    }
    return phones;
}

// The large text, or the image when there is none, comes right after the small clips.
constexpr std::int64_t kSmallClips = 40;

std::string detail_request(std::int64_t id) {
    return R"({"type":"request_detail","payload":{"id":)" + std::to_string(id) + "}}";
}

struct Round {
    std::size_t answered = 0;
    std::size_t digests = 0;  // distinct digests among the answers
    std::uint64_t first_digest = 0;
};

// Every phone sends `request` at the same moment and reads its answer, which must start with
// `expected_start`.
Round all_at_once(Phones& phones, const std::string& request, const std::string& expected_start) {
    std::vector<test::WebSocketClient::FrameDigest> answers(phones.size());
    std::vector<std::thread> threads;
    for (std::size_t p = 0; p < phones.size(); ++p) {
        threads.emplace_back([&, p] {
            if (phones[p]->send_text(request))
                answers[p] = phones[p]->read_frame_digest(expected_start.size(), kPatience);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    Round round;
    std::vector<std::uint64_t> digests;
    for (const auto& answer : answers) {
        if (answer.opcode == 1 && answer.head == expected_start) {
            ++round.answered;
            digests.push_back(answer.digest);
        }
    }
    std::sort(digests.begin(), digests.end());
    round.digests =
        static_cast<std::size_t>(std::unique(digests.begin(), digests.end()) - digests.begin());
    round.first_digest = digests.empty() ? 0 : digests.front();
    return round;
}

void report(benchmark::State& state, const ServerProcess& server, std::uint64_t start_kib,
            std::size_t answered, std::size_t asked) {
    state.counters["peak_above_start_MiB"] = server.peak_mib_above(start_kib);
    state.counters["answered"] = static_cast<double>(answered);
    state.counters["asked"] = static_cast<double>(asked);
}

constexpr std::string_view kPageStart = R"({"type":"clips_response")";

// Phones page with limit 10 for `seconds` over a history with the image (and a 50 MB text
// when `with_text`); every page must come back.
void BM_PagingPhones(benchmark::State& state, bool with_text, int seconds) {
    const auto count = static_cast<std::size_t>(state.range(0));
    ServerProcess server({true, with_text ? std::size_t{50'000'000} : 0});
    Phones phones = server.ready() ? paired_phones(server, count) : Phones{};
    if (phones.size() != count) {
        state.SkipWithError("the server or the pairing failed");
        return;
    }
    for (auto _ : state) {
        const std::uint64_t start = server.start_peak();
        std::atomic<std::size_t> asked{0};
        std::atomic<std::size_t> answered{0};
        std::atomic<double> slowest{0};
        std::uint64_t first_page_digest = 0;
        const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
        std::vector<std::thread> threads;
        for (std::size_t p = 0; p < count; ++p) {
            threads.emplace_back([&, p] {
                for (std::size_t i = 0; Clock::now() < end; ++i) {
                    const std::string request =
                        R"({"type":"request_clips","payload":{"limit":10,"offset":)" +
                        std::to_string(10 * ((p + i) % 5)) + "}}";
                    ++asked;
                    Clock::time_point sent = Clock::now();
                    if (!phones[p]->send_text(request))
                        return;
                    auto answer = phones[p]->read_frame_digest(kPageStart.size(), kPatience);
                    double took = ms_since(sent);
                    double seen = slowest.load();
                    while (took > seen && !slowest.compare_exchange_weak(seen, took)) {
                    }
                    if (p == 0 && i == 0)
                        first_page_digest = answer.digest;
                    if (answer.opcode == 1 && answer.head == kPageStart)
                        ++answered;
                    else
                        return;
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        report(state, server, start, answered, asked);
        state.counters["slowest_page_ms"] = slowest.load();
        // The first page (the image's thumbnail and the texts), 48 bits of its digest.
        state.counters["first_page_digest48"] =
            static_cast<double>(first_page_digest & 0xFFFF'FFFF'FFFFull);
    }
}
BENCHMARK_CAPTURE(BM_PagingPhones, image, false, 15)
    ->Arg(2)
    ->Arg(8)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PagingPhones, image_and_50MB_text, true, 15)
    ->Arg(2)
    ->Arg(32)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Phones ask for the same large detail at once.
void BM_DetailPhones(benchmark::State& state, bool image) {
    const auto count = static_cast<std::size_t>(state.range(0));
    ServerProcess server({true, image ? 0 : std::size_t{200} << 20});
    Phones phones = server.ready() ? paired_phones(server, count) : Phones{};
    if (phones.size() != count) {
        state.SkipWithError("the server or the pairing failed");
        return;
    }
    const std::int64_t id = kSmallClips + 1;
    for (auto _ : state) {
        const std::uint64_t start = server.start_peak();
        Clock::time_point begun = Clock::now();
        Round round = all_at_once(phones, detail_request(id), R"({"type":"detail_response")");
        state.counters["last_answer_ms"] = ms_since(begun);
        report(state, server, start, round.answered, count);
        state.counters["distinct_answers"] = static_cast<double>(round.digests);
        // 48 bits, exact in a counter, to compare answers before and after a change.
        state.counters["answer_digest48"] =
            static_cast<double>(round.first_digest & 0xFFFF'FFFF'FFFFull);
    }
}
BENCHMARK_CAPTURE(BM_DetailPhones, text_200MiB, false)
    ->Arg(2)
    ->Arg(8)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_DetailPhones, image_100MP, true)
    ->Arg(2)
    ->Arg(8)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Phones each send the 100-megapixel image to the desktop clipboard at once.
void BM_SendImagePhones(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    ServerProcess server({false, 0});
    Phones phones = server.ready() ? paired_phones(server, count) : Phones{};
    if (phones.size() != count) {
        state.SkipWithError("the server or the pairing failed");
        return;
    }
    const std::string request = R"({"type":"send_image_to_desktop","payload":{"image_data_url":")" +
                                store::png_data_url(large_png()) + "\"}}";
    const std::string done =
        R"({"type":"confirm","payload":{"success":true,"message":"Image copied to desktop clipboard."}})";
    for (auto _ : state) {
        const std::uint64_t start = server.start_peak();
        Round round = all_at_once(phones, request, done);
        report(state, server, start, round.answered, count);
    }
}
BENCHMARK(BM_SendImagePhones)
    ->Arg(2)
    ->Arg(8)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The slowest status count while one phone takes the 200 MiB detail, beside the slowest one
// while nothing happens.
void BM_StatusDuringLargeDetail(benchmark::State& state) {
    ServerProcess server({false, std::size_t{200} << 20});
    Phones phones = server.ready() ? paired_phones(server, 1) : Phones{};
    if (phones.size() != 1) {
        state.SkipWithError("the server or the pairing failed");
        return;
    }
    double idle = 0;
    double busy = 0;
    std::size_t answered = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        idle = std::max(idle, server.slowest_status_ms());
        Round round =
            all_at_once(phones, detail_request(kSmallClips + 1), R"({"type":"detail_response")");
        busy = std::max(busy, server.slowest_status_ms());
        answered += round.answered;
    }
    state.counters["slowest_status_ms"] = busy;
    state.counters["slowest_status_idle_ms"] = idle;
    state.counters["answered"] = static_cast<double>(answered);
}
BENCHMARK(BM_StatusDuringLargeDetail)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrinel::sync_server
BENCHMARK_MAIN();
