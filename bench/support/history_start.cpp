// The history is written straight into the clips table in one transaction, then checkpointed,
// so that each run copies one finished file.
#include "bench/support/history_start.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/linux/posix_system_io.h"
#include "store/clip_database.h"
#include "store/clip_queries.h"
#include "store/clip_records.h"
#include "support/temp_folder.h"
#include "support/xclip.h"

namespace tavrinel::bench {
namespace {

// Between two looks at the clip count while waiting for the first copy.
constexpr std::chrono::milliseconds kStoredCopyPoll{2};

// Written by HistoryHome as desktop-settings.json so the program starts with these values rather
// than its defaults; clip expiry is off and the storage limit is 0.
constexpr const char* kKeepAllSettings = R"({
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

}  // namespace

// Each size is built once per process: the static map caches the path by count, and the returned
// reference stays valid because std::map never moves its entries.
const std::filesystem::path& filled_history(int count) {
    static const test::TempFolder folder;
    static std::map<int, std::filesystem::path> made;
    if (auto found = made.find(count); found != made.end())
        return found->second;
    // For count 500 the file is history-500.db, so sizes never share a file.
    const auto db = folder.path() / ("history-" + std::to_string(count) + ".db");
    if (!store::init_clip_database(platform::native_system_io(), db).ok())
        throw std::runtime_error("could not create the history");
    auto connection = store::open_clip_database(db);
    (void)connection->execute("BEGIN");
    // Prepared once and rebound for each row; every row gets the same app name.
    auto insert = connection->prepare(
        "INSERT INTO clips (content_type, text_preview, raw_data, created_at, content_hash, "
        "copied_from_app) VALUES ('text', ?1, ?2, ?3, ?4, 'Writer')");
    for (int i = 0; i < count; ++i) {
        const std::string text = "stored clip number " + std::to_string(i) +
                                 " with a few words of history text to index";
        auto clip = store::build_text_clip(text, "text", std::nullopt, std::nullopt, std::nullopt);
        char created[32];
        // Month, day, hour and minute cycle with periods 12, 28, 24 and 60, so times repeat across
        // rows but stay valid values.
        std::snprintf(created, sizeof created, "2024-%02d-%02d %02d:%02d:00", 1 + i % 12,
                      1 + i % 28, i % 24, i % 60);
        // Reset before binding so the statement can run again; the bind and step results are not
        // checked.
        insert->reset();
        (void)insert->bind_text(1, clip->text_preview);
        (void)insert->bind_blob(2, clip->raw_data);
        (void)insert->bind_text(3, created);
        (void)insert->bind_text(4, clip->content_hash);
        (void)insert->run();
    }
    (void)connection->execute("COMMIT");
    (void)connection->execute("PRAGMA wal_checkpoint(TRUNCATE)");
    return made.emplace(count, db).first->second;
}

// copy_file with default options throws when the target exists, so this relies on folders_ being
// fresh.
HistoryHome::HistoryHome(int clips) {
    std::filesystem::create_directories(data());
    std::filesystem::copy_file(filled_history(clips), database());
    // The temporary stream is flushed and closed at the end of this statement, before the
    // constructor returns.
    std::ofstream(data() / "desktop-settings.json") << kKeepAllSettings;
}

std::filesystem::path HistoryHome::data() const {
    return folders_.data_home() / "com.marrowdyne.tavrinel";
}

// The lambda runs on the first call only; if it throws, the static stays uninitialised and the
// next call tries again.
const test::XSession& desktop_session() {
    static const std::unique_ptr<test::XSession> started = [] {
        auto session = test::XSession::start({.window_manager = true});
        if (!session.ok())
            throw std::runtime_error(session.error());
        return std::move(session).value();
    }();
    return *started;
}

std::string program_path(const char* built) {
    const char* other = std::getenv("TAVRINEL_BENCH_PROGRAM");
    // An empty TAVRINEL_BENCH_PROGRAM counts as unset.
    return other != nullptr && other[0] != '\0' ? other : built;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    // Sorting the by-value copy leaves the caller's vector untouched; for {4, 1, 3, 2} mid is 2
    // and the result is (2 + 3) / 2 = 2.5.
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void copy_before_start(const test::XSession& session, const std::string& text) {
    if (test::xclip_copy(session, text).exit_code != 0)
        throw std::runtime_error("xclip could not copy");
}

test::Peer spawn_program(const std::vector<std::string>& argv,
                         const test::EnvironmentChanges& environment) {
    auto spawned = test::Peer::start(argv, environment, test::PeerOutput::kStderr);
    if (!spawned.ok())
        throw std::runtime_error(spawned.error());
    return std::move(spawned).value();
}

std::optional<double> wait_for_stored_copy(const std::filesystem::path& database, int count,
                                           std::chrono::steady_clock::time_point started,
                                           std::chrono::seconds patience) {
    using Clock = std::chrono::steady_clock;
    while (Clock::now() - started < patience) {
        auto rows = store::count_clips(database);
        // A count above `count` means at least one clip was stored on top of the history; a failed
        // count is polled again like a short one.
        if (rows.ok() && *rows > count)
            return std::chrono::duration<double>(Clock::now() - started).count();
        std::this_thread::sleep_for(kStoredCopyPoll);
    }
    return std::nullopt;
}

}  // namespace tavrinel::bench
