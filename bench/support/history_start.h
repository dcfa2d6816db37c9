// The real program's start over a history that is already there: a database of many text clips
// (made once per size), home folders holding it with settings that keep every clip, the copy
// waiting on the clipboard, the spawn, and the wait until that copy is stored.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/environment.h"
#include "support/home_folders.h"
#include "support/program.h"
#include "support/x11_session.h"

namespace tavrinel::bench {

// What the program writes to standard error, with TAVRINEL_STARTUP_TRACE set, once its first
// page is painted.
inline constexpr const char* kFirstPaintLine = "tavrinel startup: first page painted";

// The benchmark process's own X session with a window manager, started at first use and kept
// for the process; throws when it cannot start.
const test::XSession& desktop_session();

// A database of `count` text clips, made once per size for the process.
const std::filesystem::path& filled_history(int count);

// Fresh home folders whose data folder holds a copy of filled_history(clips) and settings that
// keep every clip: the default storage limit would cut the history at start-up.
class HistoryHome {
  public:
    explicit HistoryHome(int clips);

    const test::HomeFolders& folders() const { return folders_; }
    // The program's data folder and its database.
    std::filesystem::path data() const;
    std::filesystem::path database() const { return data() / "tavrinel.db"; }

  private:
    test::HomeFolders folders_;
};

// The program measured: `built` (the one built beside the benchmark), or another build (an
// earlier one, for a before-and-after) named by TAVRINEL_BENCH_PROGRAM.
std::string program_path(const char* built);

// The middle value (the mean of the two middle ones for an even count); 0 for none.
double median(std::vector<double> values);

// Puts `text` on the session's clipboard (xclip stays its owner); throws when it cannot.
void copy_before_start(const test::XSession& session, const std::string& text);

// Starts `argv` with `environment`, its standard error on a pipe; throws when it cannot.
test::Peer spawn_program(const std::vector<std::string>& argv,
                         const test::EnvironmentChanges& environment);

// Polls `database` until it holds more than `count` clips: the seconds since `started`, or none
// once `patience` has passed.
std::optional<double> wait_for_stored_copy(const std::filesystem::path& database, int count,
                                           std::chrono::steady_clock::time_point started,
                                           std::chrono::seconds patience);

}  // namespace tavrinel::bench
