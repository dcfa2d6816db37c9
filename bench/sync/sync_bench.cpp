// Phone queries over a real loopback connection on a history of 100,000 clips: the round trip
// of a "request_clips" page of 50 with and without a search (a word in most clips, a number in
// a few), the size of the database, and the slowest reply while 32 paired phones page at once,
// without a search, with the number or with a word.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/utc_time.h"
#include "platform/fake/call_log.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_system_services.h"
#include "platform/linux/posix_sockets.h"
#include "platform/linux/posix_system_io.h"
#include "store/clip_database.h"
#include "store/clip_database_keeper.h"
#include "store/clip_records.h"
#include "support/eventually.h"
#include "support/temp_folder.h"
#include "support/websocket_client.h"
#include "sync_server/sync_server_control.h"

namespace tavrinel::sync_server {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kClips = 100'000;
constexpr std::array<const char*, 16> kWords = {
    "meeting", "invoice", "project", "deadline", "review",  "server",  "customer", "budget",
    "report",  "update",  "design",  "release",  "feature", "network", "account",  "ticket"};

// Builds the same history on every run, because the generator has a fixed seed. All 100,000 rows
// go through one prepared INSERT inside a single immediate transaction, so the whole fill commits
// once.
void fill_store(const std::filesystem::path& db) {
    std::mt19937 random(11);
    // Each clip draws its words independently from the 16 in kWords. A clip of n words misses a
    // given word with chance (15/16)^n, which is about 0.82 for 3 words and about 0.02 for 60
    // words.
    std::uniform_int_distribution<std::size_t> word(0, kWords.size() - 1);
    std::uniform_int_distribution<int> length(3, 60);
    auto connection = store::open_clip_database(db);
    auto transaction =
        store::sqlite::Transaction::begin(*connection, store::sqlite::TransactionKind::kImmediate);
    auto insert = connection->prepare(
        "INSERT INTO clips (content_type, text_preview, raw_data, created_at, content_hash) "
        "VALUES (?1, ?2, ?3, ?4, ?5)");
    // The created_at values start here and spread over 365 days of seconds across the index range.
    const SystemTime start = *parse_utc_time("2024-01-01 00:00:00");
    for (int i = 0; i < kClips; ++i) {
        std::string text;
        for (int w = length(random); w > 0; --w)
            text += std::string(kWords[word(random)]) + " ";
        // The "#" tag makes every text unique and gives the rare search its target. The text
        // "#4242" occurs in clip 4242 and in clips 42420 through 42429, so 11 texts contain it.
        text += "#" + std::to_string(i);
        // build_text_clip supplies the content type, preview, raw data and hash that are bound
        // below.
        auto clip = store::build_text_clip(text, "text", std::nullopt, std::nullopt, std::nullopt);
        // The statement is reset before the new values are bound, so the one prepared statement
        // serves every row.
        insert->reset();
        (void)insert->bind_text(1, clip->content_type);
        (void)insert->bind_text(2, clip->text_preview);
        (void)insert->bind_blob(3, clip->raw_data);
        (void)insert->bind_text(
            4, format_utc_time(start + std::chrono::seconds(31'536'000LL * i / kClips)));
        (void)insert->bind_text(5, clip->content_hash);
        (void)insert->run();
    }
    (void)transaction->commit();
}

// A phone on 127.0.0.1 that has made its handshake (ok() when both worked).
class Phone : public test::WebSocketClient {
  public:
    // The handshake is only tried when the connection worked, because && short-circuits.
    explicit Phone(std::uint16_t port) : WebSocketClient(port), ok_(connected() && handshake()) {}
    bool ok() const { return ok_; }

  private:
    bool ok_;
};

// One running server over the filled history, shared by all benchmarks of the process.
class Server {
  public:
    // The steps run in this order: the database schema is created, the clips are inserted, the
    // keeper connection is opened, and then the server is started. ready_ collects every result,
    // so any failed step leaves it false.
    Server() {
        // folder_ is declared before db_path_, so the temporary folder already exists here.
        db_path_ = folder_ / "tavrinel.db";
        ready_ = static_cast<bool>(
            store::init_clip_database(tavrinel::platform::native_system_io(), db_path_));
        fill_store(db_path_);
        // The program keeps one idle connection open while it runs, so the phones' connections
        // never close the log last.
        auto keeper = store::ClipDatabaseKeeper::open(db_path_);
        ready_ = ready_ && static_cast<bool>(keeper);
        if (keeper)
            keeper_.emplace(std::move(*keeper));
        SyncStartRequest request;
        request.state = state_;
        // The lambda returns the path on each call and captures this, so it relies on the Server
        // outliving the running server.
        request.database_path = [this]() -> Result<std::filesystem::path> { return db_path_; };
        request.random = &random_;
        request.clipboard = &clipboard_;
        request.system_io = &platform::native_system_io();
        // Port 0 lets the system choose a free port. The chosen port comes back through the shared
        // atomic port_, which is polled below until it is non-zero.
        request.port = 0;
        request.listening_port = port_;
        // Because of the short-circuit, the wait for the port only runs when the start succeeded.
        ready_ = ready_ && static_cast<bool>(start_sync_server(request)) &&
                 test::eventually([&] { return port_->load() != 0; });
        if (ready_)
            token_ = *state_->token->lock_ignoring_poison();
    }
    // The server is stopped when the static Server is destroyed at process exit.
    ~Server() { stop_sync_server(*state_); }

    bool ready() const { return ready_; }

    // The size of the filled database with its log.
    double database_bytes() const {
        // Errors are collected in the error_code rather than thrown. The log is only counted when
        // its -wal file exists.
        std::error_code error;
        std::uintmax_t bytes = std::filesystem::file_size(db_path_, error);
        std::filesystem::path log = db_path_;
        log += "-wal";
        if (std::filesystem::exists(log, error))
            bytes += std::filesystem::file_size(log, error);
        return static_cast<double>(bytes);
    }

    // A connected phone, approved under its own device id. Connections of an earlier benchmark
    // may still hold their places for a moment, so a refused connection is tried again.
    std::unique_ptr<Phone> paired_phone(const std::string& id) {
        // The loop makes up to 51 connection attempts, 100 ms apart, which is about 5 seconds in
        // all.
        auto phone = std::make_unique<Phone>(port_->load());
        for (int attempt = 0; !phone->ok() && attempt < 50; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            phone = std::make_unique<Phone>(port_->load());
        }
        // The same request is sent twice. The first ask only needs some reply. After
        // decide_sync_request approves the id, the second reply must contain "approved". Any
        // failed step returns nullptr.
        std::string request = R"({"type":"pair_request","payload":{"token":")" + token_ +
                              R"(","device_id":")" + id + R"(","device_name":"Bench"}})";
        if (!phone->ok() || phone->ask(request).empty() ||
            !decide_sync_request(*state_, id, true) ||
            phone->ask(request).find("approved") == std::string::npos)
            return nullptr;
        return phone;
    }

  private:
    // Declaration order matters here: log_ must be built before clipboard_ and random_, which take
    // it, and sockets_ before state_, which is built from it.
    test::TempFolder folder_;
    std::filesystem::path db_path_;
    std::optional<store::ClipDatabaseKeeper> keeper_;
    platform::fake::CallLog log_;
    platform::fake::FakeClipboard clipboard_{log_};
    platform::fake::FakeRandom random_{log_};
    platform::posix::PosixSockets sockets_;
    std::shared_ptr<SyncServerState> state_ = std::make_shared<SyncServerState>(
        new_sync_server_state(std::make_shared<capture::ClipboardLock>(), sockets_));
    // The port is shared with the running server, which stores the port it bound.
    std::shared_ptr<std::atomic<std::uint16_t>> port_ =
        std::make_shared<std::atomic<std::uint16_t>>(0);
    std::string token_;
    bool ready_ = false;
};

Server& shared_server() {
    // A function-local static, so the 100,000-clip fill and the server start happen once, on the
    // first benchmark that asks for the server.
    static Server server;
    return server;
}

// For example, offset 100 with search "invoice" yields
// {"type":"request_clips","payload":{"limit":50,"offset":100,"search":"invoice"}}. With a null
// search the key is left out.
std::string page_request(std::uint64_t offset, const char* search) {
    std::string text =
        R"({"type":"request_clips","payload":{"limit":50,"offset":)" + std::to_string(offset);
    if (search)
        text += R"(,"search":")" + std::string(search) + "\"";
    return text + "}}";
}

// Takes the samples by value so nth_element can reorder its own copy. For an even count it picks
// the upper middle: 4 samples give index 2, the third smallest. No samples give 0.
double median_ms(std::vector<double> samples) {
    if (samples.empty())
        return 0;
    std::nth_element(samples.begin(),
                     samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2),
                     samples.end());
    return samples[samples.size() / 2];
}

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_RequestClipsPage(benchmark::State& state, const char* search) {
    Server& server = shared_server();
    // Each run pairs a new device id: an approved one stays approved for the server's run.
    static int run = 0;
    std::unique_ptr<Phone> phone =
        server.ready() ? server.paired_phone("single-" + std::to_string(run++)) : nullptr;
    if (!phone) {
        state.SkipWithError("the server or the pairing failed");
        return;
    }
    std::vector<double> samples;
    std::uint64_t page = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        // The offset cycles 0, 50, ..., 950 over 20 pages; the 21st request starts again at 0.
        std::string reply = phone->ask(page_request(50 * (page++ % 20), search));
        // The time is recorded before the reply is checked, so a failing request still adds its
        // sample.
        samples.push_back(ms_since(start));
        if (reply.find(R"("type":"clips_response")") == std::string::npos) {
            state.SkipWithError("no page in the reply");
            return;
        }
    }
    state.counters["median_ms"] = median_ms(samples);
    state.counters["max_ms"] = *std::max_element(samples.begin(), samples.end());
    state.counters["db_bytes"] = server.database_bytes();
}
BENCHMARK_CAPTURE(BM_RequestClipsPage, no_search, nullptr)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RequestClipsPage, search, "invoice")->Unit(benchmark::kMillisecond);
// A clip number: a handful of rows hold it.
BENCHMARK_CAPTURE(BM_RequestClipsPage, search_rare, "#4242")->Unit(benchmark::kMillisecond);

// 32 phones, each paging 20 times, every second page with `search` when one is given; reports
// the slowest reply.
void BM_ThirtyTwoPhonesPaging(benchmark::State& state, const char* search) {
    constexpr std::size_t kPhones = 32;
    constexpr std::size_t kPagesEach = 20;
    Server& server = shared_server();
    // A counter separate from the one in BM_RequestClipsPage, shared by this function's three
    // captures, so every phone id phone-<run>-<i> is new.
    static int run = 0;
    ++run;
    std::vector<std::unique_ptr<Phone>> phones;
    // Pairing stops at the first failure, which leaves a nullptr as the last element.
    for (std::size_t i = 0; server.ready() && i < kPhones; ++i) {
        phones.push_back(
            server.paired_phone("phone-" + std::to_string(run) + "-" + std::to_string(i)));
        if (!phones.back())
            break;
    }
    // Both conditions are needed: an early break gives fewer than 32 phones or a null last one.
    if (phones.size() != kPhones || !phones.back()) {
        state.SkipWithError("could not pair 32 phones");
        return;
    }
    std::vector<double> all;
    // std::clock counts CPU time of all threads in the process, so the server's work is included
    // along with the phones'.
    const std::clock_t cpu_start = std::clock();
    for (auto _ : state) {
        // Each thread appends only to its own times[p], so these vectors need no lock.
        std::vector<std::vector<double>> times(kPhones);
        std::atomic<bool> failed{false};
        std::mutex failure_mutex;
        std::string failure;
        std::vector<std::thread> threads;
        for (std::size_t p = 0; p < kPhones; ++p) {
            threads.emplace_back([&, p] {
                for (std::size_t i = 0; i < kPagesEach; ++i) {
                    Clock::time_point start = Clock::now();
                    std::string reply = phones[p]->ask(
                        page_request(50 * ((p + i) % 20), i % 2 == 0 ? nullptr : search));
                    times[p].push_back(ms_since(start));
                    // exchange(true) lets only the first failing reply, across all threads, write
                    // the message.
                    if (reply.find("clips_response") == std::string::npos &&
                        !failed.exchange(true)) {
                        std::lock_guard<std::mutex> hold(failure_mutex);
                        failure = reply.empty() ? "nothing within the client's 10 s"
                                                : reply.substr(0, 200);
                        failure +=
                            " after " + std::to_string(static_cast<int>(times[p].back())) + " ms";
                    }
                }
            });
        }
        // All threads are joined before times or failure is read.
        for (std::thread& thread : threads)
            thread.join();
        if (failed) {
            state.SkipWithError(("a phone got no page: " + failure).c_str());
            return;
        }
        for (const auto& phone_times : times)
            all.insert(all.end(), phone_times.begin(), phone_times.end());
    }
    state.counters["max_reply_ms"] = *std::max_element(all.begin(), all.end());
    state.counters["median_reply_ms"] = median_ms(all);
    // CPU time of the whole process (server and phones) per round of 640 pages.
    state.counters["cpu_ms_per_round"] = 1000.0 * static_cast<double>(std::clock() - cpu_start) /
                                         CLOCKS_PER_SEC / static_cast<double>(state.iterations());
}
void three_rounds_in_real_time(benchmark::internal::Benchmark* bench) {
    // Three fixed rounds, timed in real time because the work runs on other threads.
    bench->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK_CAPTURE(BM_ThirtyTwoPhonesPaging, no_search, nullptr)->Apply(three_rounds_in_real_time);
BENCHMARK_CAPTURE(BM_ThirtyTwoPhonesPaging, search_rare, "#4242")->Apply(three_rounds_in_real_time);
BENCHMARK_CAPTURE(BM_ThirtyTwoPhonesPaging, search, "budget")->Apply(three_rounds_in_real_time);

}  // namespace
}  // namespace tavrinel::sync_server
BENCHMARK_MAIN();
