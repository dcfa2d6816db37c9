// Shared helpers of the archive tests: a clock that moves only as told, a history in a real
// SQLite file with the fake platform around it, the jobs run on it, and the progress events
// they sent.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/utc_time.h"
#include "history/archive_clock.h"
#include "history/archive_export.h"
#include "history/archive_import.h"
#include "history/archive_progress.h"
#include "platform/fake/fake_platform.h"
#include "platform/linux/posix_system_io.h"
#include "store/clip_database.h"
#include "support/temp_folder.h"

namespace tavrinel::test {

// Each reading of now() moves the clock on by `step` after answering; the wall clock stays at
// 2026-01-01 10:00:05 unless set.
class FakeArchiveClock : public history::ArchiveClock {
  public:
    explicit FakeArchiveClock(std::chrono::milliseconds step = std::chrono::milliseconds(0))
        : step_(step) {}

    Instant now() override {
        std::lock_guard<std::mutex> held(mutex_);
        const Instant answer = now_;
        now_ += step_;
        return answer;
    }
    SystemTime utc_now() override { return utc_; }

    void set_step(std::chrono::milliseconds step) {
        std::lock_guard<std::mutex> held(mutex_);
        step_ = step;
    }

  private:
    std::mutex mutex_;
    Instant now_{};
    std::chrono::milliseconds step_;
    SystemTime utc_ = *parse_utc_time("2026-01-01 10:00:05");
};

// One progress event as the page receives it.
struct Progress {
    std::string operation;
    std::string phase;
    std::uint64_t processed = 0;
    std::uint64_t total = 0;
    int percent = 0;
    std::string message;
    bool finished = false;

    bool operator==(const Progress&) const = default;
};

inline void PrintTo(const Progress& p, std::ostream* out) {
    *out << "{" << p.operation << "," << p.phase << "," << p.processed << "," << p.total << ","
         << p.percent << ",\"" << p.message << "\"," << (p.finished ? "true" : "false") << "}";
}

inline std::vector<Progress> progress_events(platform::fake::FakeApp& app) {
    std::vector<Progress> events;
    for (const auto& emitted : app.emitted_named(history::kArchiveProgressEvent)) {
        const auto payload = nlohmann::json::parse(emitted.payload_json);
        events.push_back(Progress{payload.at("operation"), payload.at("phase"),
                                  payload.at("processed"), payload.at("total"),
                                  payload.at("percent"), payload.at("message"),
                                  payload.at("finished")});
    }
    return events;
}

// A history in a temporary folder, initialised as at start-up.
class ArchiveFixture : public ::testing::Test {
  protected:
    ArchiveFixture() {
        EXPECT_TRUE(store::init_clip_database(tavrinel::platform::native_system_io(), db_).ok());
    }

    history::ArchiveExportJob export_job(const std::filesystem::path& destination) {
        return history::ArchiveExportJob{fake_.app, fake_.system_io, clock_, db_, destination};
    }
    history::ArchiveImportJob import_job(const std::filesystem::path& source) {
        return history::ArchiveImportJob{
            fake_.app, fake_.system_io, clock_, db_, source, [this](const std::string& message) {
                history_status_ = message;
                return ok_status();
            }};
    }

    std::vector<Progress> events() { return progress_events(fake_.app); }

    TempFolder folder_;
    std::filesystem::path db_ = folder_ / "tavrinel.db";
    platform::fake::FakePlatform fake_;
    FakeArchiveClock clock_;
    std::string history_status_;
};

}  // namespace tavrinel::test
