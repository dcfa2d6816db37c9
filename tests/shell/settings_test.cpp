// Tests of the desktop settings: the file's exact text, loading every kind of content (with the
// standard-error lines and the kept copy), normalisation, the page view and the live record.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fake/fake_system_io.h"
#include "platform/linux/posix_system_io.h"
#include "shell/settings/desktop_settings.h"
#include "shell/settings/live_settings.h"
#include "shell/settings/settings_fields.h"
#include "shell/settings/settings_file.h"
#include "shell/settings/settings_json.h"
#include "support/temp_folder.h"

namespace tavrinel::settings {
namespace {

using platform::native_system_io;
using test::TempFolder;

// The exact bytes a save of the defaults writes: two-space indent, this key order, a null hash and
// no trailing newline. The shortcut is stored as "Alt+Shift+V", while loading a file normalises it
// to "shift+alt+KeyV".
constexpr const char* kDefaultText =
    "{\n"
    "  \"backgroundModeEnabled\": true,\n"
    "  \"shortcut\": \"Alt+Shift+V\",\n"
    "  \"darkModeEnabled\": false,\n"
    "  \"themePreset\": \"win-slate\",\n"
    "  \"launchOnStartupEnabled\": true,\n"
    "  \"sensitiveClipsEnabled\": false,\n"
    "  \"autoLockSensitiveClips\": true,\n"
    "  \"masterPasswordHash\": null,\n"
    "  \"windowsBiometricEnabled\": false,\n"
    "  \"clipExpiryEnabled\": false,\n"
    "  \"clipExpiryDays\": 7,\n"
    "  \"clipStorageLimit\": 200,\n"
    "  \"compactModeEnabled\": false,\n"
    "  \"keepWindowOpenAfterPaste\": false,\n"
    "  \"textInsertionMode\": \"clipboardPaste\",\n"
    "  \"appOriginTrackingEnabled\": true,\n"
    "  \"language\": \"en\",\n"
    "  \"clipFilter\": \"all\"\n"
    "}";

// Reads the whole file in binary, so bytes such as \xff and "\r" come back unchanged.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Overwrites the file with `bytes` as given; binary mode means no newline translation.
void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Collects what a block writes to file descriptor 2.
class StderrCapture {
  public:
    // Saves the real descriptor 2 with dup, then opens the capture file truncated with mode 0600
    // and dup2s it onto 2. The temporary descriptor is closed, so from here until restore()
    // everything written to standard error lands in the file.
    explicit StderrCapture(const std::filesystem::path& file) : file_(file) {
        saved_ = ::dup(2);
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    // The destructor restores as well, so an assertion that leaves the block early still gives
    // standard error back.
    ~StderrCapture() { restore(); }
    // Restores before reading, so the file is complete and any later output goes to the real
    // standard error again.
    std::string finish() {
        restore();
        return read_file(file_);
    }

  private:
    void restore() {
        // A saved_ of -1 marks "already restored", so calling finish() and then the destructor
        // puts descriptor 2 back only once.
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
            saved_ = -1;
        }
    }
    std::filesystem::path file_;
    int saved_ = -1;
};

// Each test gets its own temporary folder. path() is the settings file inside it and backup() is
// the copy kept beside it when a load cannot use the file.
class SettingsFile : public ::testing::Test {
  protected:
    // Loads `content` as the settings file; returns the settings and keeps the stderr text.
    DesktopSettings load_text(std::string_view content) {
        write_file(path(), content);
        return load_captured();
    }
    // The capture spans only the load, so stderr_text_ holds exactly the lines that load wrote.
    DesktopSettings load_captured() {
        StderrCapture capture(folder_ / "stderr.txt");
        DesktopSettings loaded = load_desktop_settings(native_system_io(), path());
        stderr_text_ = capture.finish();
        return loaded;
    }
    std::filesystem::path path() const { return desktop_settings_path(folder_.path()); }
    std::filesystem::path backup() const { return folder_ / "desktop-settings.json.bak"; }

    TempFolder folder_;
    std::string stderr_text_;
};

// A missing file is not an error: no line is written, and the first save produces kDefaultText
// byte for byte.
TEST_F(SettingsFile, MissingFileGivesDefaultsAndFirstSaveWritesExactText) {
    DesktopSettings loaded = load_captured();
    EXPECT_EQ(loaded, default_desktop_settings());
    EXPECT_EQ(loaded.shortcut, "Alt+Shift+V");
    EXPECT_EQ(stderr_text_, "");
    ASSERT_TRUE(save_desktop_settings(native_system_io(), path(), loaded));
    EXPECT_EQ(read_file(path()), kDefaultText);
    EXPECT_EQ(path().filename(), "desktop-settings.json");
}

// Saving into folders that do not exist yet creates them with mode 0700 and the file with 0600.
// The only entry left is the settings file, so no temporary file survives.
TEST_F(SettingsFile, SaveCreatesPrivateFoldersAndLeavesNoTemporaryFile) {
    std::filesystem::path nested = folder_ / "a" / "b" / "desktop-settings.json";
    DesktopSettings settings = default_desktop_settings();
    settings.master_password_hash = "$argon2id$v=19$m=19456,t=2,p=1$c2FsdA$aGFzaA";
    settings.text_insertion_mode = TextInsertionMode::DirectTyping;
    // A limit of 0 must survive the round trip, since normalisation keeps 0 as it is.
    settings.clip_storage_limit = 0;
    ASSERT_TRUE(save_desktop_settings(native_system_io(), nested, settings));
    struct stat info {};
    ASSERT_EQ(::stat(nested.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(nested.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(nested.parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"desktop-settings.json"});
    // A second save replaces the whole content; the saved record reads back unchanged.
    ASSERT_TRUE(save_desktop_settings(native_system_io(), nested, settings));
    Result<DesktopSettings> reread = parse_desktop_settings(read_file(nested));
    ASSERT_TRUE(reread) << reread.error();
    EXPECT_EQ(*reread, settings);
    // The hash is written verbatim into the file, unlike the page view further down.
    EXPECT_NE(read_file(nested).find("\"masterPasswordHash\": \"$argon2id$"), std::string::npos);
}

TEST_F(SettingsFile, SaveReportsPathAndSystemErrors) {
    // An unresolved path passes its error text through unchanged as the save's error.
    Status no_path = save_desktop_settings(native_system_io(),
                                           Result<std::filesystem::path>(fail("no home folder")),
                                           default_desktop_settings());
    ASSERT_FALSE(no_path);
    EXPECT_EQ(no_path.error(), "no home folder");
    // A plain file standing where a parent folder belongs makes the save fail with "Not a
    // directory: " followed by that path.
    write_file(folder_ / "plain-file", "x");
    Status blocked =
        save_desktop_settings(native_system_io(), folder_ / "plain-file" / "desktop-settings.json",
                              default_desktop_settings());
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error(), "Not a directory: " + (folder_ / "plain-file").string());
    // A link whose target is no regular file: refused, and the target is left as it is.
    std::filesystem::create_directory(folder_ / "a-folder");
    // Relative link: "a-folder" resolves beside the settings file.
    std::filesystem::create_symlink("a-folder", path());
    Status refused = save_desktop_settings(native_system_io(), path(), default_desktop_settings());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "The destination is a folder, not a regular file.");
    EXPECT_TRUE(std::filesystem::is_empty(folder_ / "a-folder"));
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(path())));
}

// Keys that are absent take their defaults, while the shortcut default is still normalised. A file
// that parses leaves no kept copy behind.
TEST_F(SettingsFile, ObjectFormTakesDefaultsForAbsentKeys) {
    DesktopSettings loaded = load_text(R"({"darkModeEnabled": true})");
    DesktopSettings expected = default_desktop_settings();
    expected.dark_mode_enabled = true;
    expected.shortcut = "shift+alt+KeyV";  // normalised, as every parsed file is
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(stderr_text_, "");
    EXPECT_FALSE(std::filesystem::exists(backup()));
}

TEST_F(SettingsFile, ArrayFormFillsKeysInOrder) {
    // Array positions follow kDefaultText's key order: 0 is backgroundModeEnabled, 1 is shortcut
    // and 2 is darkModeEnabled. Missing trailing positions take their defaults, and "ctrl+k"
    // normalises to "control+KeyK".
    DesktopSettings loaded = load_text(R"([false, "ctrl+k", true])");
    EXPECT_FALSE(loaded.background_mode_enabled);
    EXPECT_EQ(loaded.shortcut, "control+KeyK");
    EXPECT_TRUE(loaded.dark_mode_enabled);
    EXPECT_EQ(loaded.theme_preset, "win-slate");
    EXPECT_EQ(loaded.clip_storage_limit, 200u);
    EXPECT_EQ(stderr_text_, "");
}

TEST_F(SettingsFile, UnknownKeysAreSkippedWhateverTheirValue) {
    // Unknown keys are skipped with any value, including nested arrays, objects and exponent
    // numbers, and with no line on standard error.
    DesktopSettings loaded = load_text(
        R"({"future": [1, {"a": [null]}], "language": "de", "other": {"x": "y"}, "n": -1.5e3})");
    EXPECT_EQ(loaded.language, "de");
    EXPECT_EQ(stderr_text_, "");
}

TEST_F(SettingsFile, BadContentFallsBackToDefaultsWithOneLineAndAKeptCopy) {
    // Each case is bad content paired with the parser's message and position. Enum names are
    // case-sensitive, numbers must fit a u32 (so -1, 2^32 and 2.0 are all refused), a null is not
    // a boolean, and an empty file or trailing comma fails too.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"shortcut": "a", "shortcut": "b"})", "duplicate field `shortcut` at line 1 column 28"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {R"({"textInsertionMode": "DirectTyping"})",
         "unknown variant `DirectTyping`, expected `clipboardPaste` or `directTyping` at line 1 "
         "column 36"},
        {R"({"textInsertionMode": 1})", "expected value at line 1 column 23"},
        {R"({"textInsertionMode": {"directTyping": 0}})",
         "invalid type: integer `0`, expected unit at line 1 column 40"},
        {R"({"backgroundModeEnabled": null})",
         "invalid type: null, expected a boolean at line 1 column 30"},
        {R"({"clipExpiryDays": -1})",
         "invalid value: integer `-1`, expected u32 at line 1 column 21"},
        {R"({"clipStorageLimit": 4294967296})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 31"},
        {R"({"clipStorageLimit": 2.0})",
         "invalid type: floating point `2.0`, expected u32 at line 1 column 24"},
        {R"({"shortcut": 5})", "invalid type: integer `5`, expected a string at line 1 column 14"},
        {R"({"masterPasswordHash": false})",
         "invalid type: boolean `false`, expected a string at line 1 column 28"},
        {"42", "invalid type: integer `42`, expected struct DesktopSettings at line 1 column 2"},
        {"{} {}", "trailing characters at line 1 column 4"},
        {"{\n  \"language\": \"en\",\n}", "trailing comma at line 3 column 1"},
    };
    for (const auto& [content, error] : cases) {
        // The copy is removed first, so every case shows that its own load kept the original bytes
        // as the copy.
        std::filesystem::remove(backup());
        DesktopSettings loaded = load_text(content);
        EXPECT_EQ(loaded, default_desktop_settings()) << content;
        // Every failure gives exactly one line, the fixed prefix plus the parser's message and a
        // newline, while the load itself still returns the defaults.
        std::string expected_line = "Failed to parse Tavrinel settings: " + error + "\n";
        EXPECT_EQ(stderr_text_, expected_line) << content;
        EXPECT_EQ(read_file(backup()), content) << content;
    }
}

TEST_F(SettingsFile, ArrayOfMoreThanEighteenValuesFails) {
    // Nineteen values: the eighteen defaults in file order plus an extra 1.
    std::string nineteen =
        "[true, \"Alt+Shift+V\", false, \"win-slate\", true, false, true, null, "
        "false, false, 7, 200, false, false, \"clipboardPaste\", true, \"en\", "
        "\"all\", 1]";
    DesktopSettings loaded = load_text(nineteen);
    EXPECT_EQ(loaded, default_desktop_settings());
    // The extra value is reported as trailing characters at column size()-1, the position of that
    // final "1", one column before the closing bracket.
    EXPECT_EQ(stderr_text_,
              "Failed to parse Tavrinel settings: trailing characters at line 1 "
              "column " +
                  std::to_string(nineteen.size() - 1) + "\n");
    // Dropping ", 1]" and closing the bracket again leaves the eighteen values, which load with no
    // line written.
    std::string eighteen = nineteen.substr(0, nineteen.size() - 4) + "]";
    DesktopSettings full = load_text(eighteen);
    EXPECT_EQ(stderr_text_, "");
    EXPECT_EQ(full.shortcut, "shift+alt+KeyV");
}

TEST_F(SettingsFile, TextThatIsNotUtf8IsAReadError) {
    // Invalid UTF-8 is reported as a read error rather than a parse error, yet a copy holding the
    // raw bytes is still kept.
    DesktopSettings loaded = load_text("{\"language\": \"\xff\"}");
    EXPECT_EQ(loaded, default_desktop_settings());
    EXPECT_EQ(stderr_text_,
              "Failed to read Tavrinel settings: stream did not contain valid UTF-8\n");
    EXPECT_EQ(read_file(backup()), "{\"language\": \"\xff\"}");
}

TEST_F(SettingsFile, UnreadableFileIsMovedAsideAndReported) {
    // A folder at the settings path cannot be read. It is moved aside whole as the copy, which
    // frees the path so the save that follows succeeds.
    std::filesystem::create_directory(path());  // reading a folder fails with EISDIR
    DesktopSettings loaded = load_captured();
    EXPECT_EQ(loaded, default_desktop_settings());
    EXPECT_EQ(stderr_text_, "Failed to read Tavrinel settings: Is a directory\n");
    EXPECT_TRUE(std::filesystem::is_directory(backup()));
    EXPECT_TRUE(save_desktop_settings(native_system_io(), path(), loaded));
}

// Only a regular file within the size limit is read. Anything else (start-up once hung on a
// FIFO and filled memory from /dev/zero) is reported, not read, and moved aside as it is (a link
// as a link), so the save of the defaults that follows replaces nothing of it.
TEST_F(SettingsFile, OddFilesAreReportedUnreadAndKeptAsTheCopy) {
    // One byte over kMaxSettingsFileBytes; the expected message states the limit as 1048576 bytes.
    const std::string too_large(kMaxSettingsFileBytes + 1, ' ');
    struct Case {
        const char* why;
        std::function<void()> make;
        std::function<bool(const std::filesystem::path&)> is_it;
        std::string line;
    };
    // Each case builds an odd object at path(), and is_it recognises that same object at the
    // copy's path without following links.
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path().c_str(), 0600), 0); },
         [](const std::filesystem::path& p) {
             return std::filesystem::is_fifo(std::filesystem::symlink_status(p));
         },
         "Failed to read Tavrinel settings: the file is not a regular file\n"},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path()); },
         [](const std::filesystem::path& p) {
             return std::filesystem::is_symlink(std::filesystem::symlink_status(p)) &&
                    std::filesystem::read_symlink(p) == "/dev/zero";
         },
         "Failed to read Tavrinel settings: the file is not a regular file\n"},
        {"a file over the limit", [&] { write_file(path(), too_large); },
         [&](const std::filesystem::path& p) {
             return std::filesystem::is_regular_file(std::filesystem::symlink_status(p)) &&
                    read_file(p) == too_large;
         },
         "Failed to read Tavrinel settings: the file is larger than 1048576 bytes\n"},
    };
    // For each case the load reports the problem and returns the defaults, and the odd object
    // becomes the copy. The save of the defaults then writes kDefaultText at the freed path and
    // leaves the copy as it was. path() is removed so the next case starts empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove(backup());
        c.make();
        const DesktopSettings loaded = load_captured();
        EXPECT_EQ(loaded, default_desktop_settings());
        EXPECT_EQ(stderr_text_, c.line);
        EXPECT_TRUE(c.is_it(backup()));
        ASSERT_TRUE(save_desktop_settings(native_system_io(), path(), loaded));
        EXPECT_EQ(read_file(path()), kDefaultText);
        EXPECT_TRUE(c.is_it(backup()));
        std::filesystem::remove(path());
    }
    // /dev/zero is still a device, because only the link to it was moved aside.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/zero"));
    const std::string at_limit = "{\"clipStorageLimit\": 150}";
    // Leading spaces pad the file to exactly kMaxSettingsFileBytes. Whitespace before the object
    // is valid, so a file at the limit is read.
    write_file(path(), std::string(kMaxSettingsFileBytes - at_limit.size(), ' ') + at_limit);
    EXPECT_EQ(load_captured().clip_storage_limit, 150);  // at the limit: read and parsed
    EXPECT_EQ(stderr_text_, "");
}

// Settings kept elsewhere through a symbolic link: a start (load, then the save of what it
// loaded) and a later save write the link's target, through a temporary file beside it, and
// the link stays. What cannot be used is kept as the copy, as for a plain file.
TEST_F(SettingsFile, LinkedFileIsWrittenAtItsTarget) {
    // Each case gives the target's content, the line expected on standard error, the expected copy
    // and the settings the load should return.
    struct Case {
        const char* why;
        std::optional<std::string> content;  // of the target; none: the link dangles
        std::string line;
        std::optional<std::string> backup;
        DesktopSettings loaded;
    };
    DesktopSettings dark = default_desktop_settings();
    dark.dark_mode_enabled = true;
    dark.shortcut = "shift+alt+KeyV";
    const std::vector<Case> cases = {
        {"a target that parses", R"({"darkModeEnabled": true})", "", std::nullopt, dark},
        {"a dangling link", std::nullopt, "", std::nullopt, default_desktop_settings()},
        {"a target that does not parse", "{",
         "Failed to parse Tavrinel settings: EOF while parsing an object at line 1 column 1\n", "{",
         default_desktop_settings()},
    };
    // The link is relative, "dotfiles/tavrinel.json", and the target lives in its own folder so
    // that temporary files beside it can be counted.
    const std::filesystem::path elsewhere = folder_ / "dotfiles";
    std::filesystem::create_directory(elsewhere);
    // Target, copy and link are cleared on each pass so that the cases stay independent.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::filesystem::path target = elsewhere / "tavrinel.json";
        std::filesystem::remove(target);
        std::filesystem::remove(backup());
        std::filesystem::remove(path());
        if (c.content)
            write_file(target, *c.content);
        std::filesystem::create_symlink("dotfiles/tavrinel.json", path());

        const DesktopSettings loaded = load_captured();
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_EQ(stderr_text_, c.line);
        ASSERT_TRUE(save_desktop_settings(native_system_io(), path(), loaded));
        // After the save, path() must still be a link with the same text, and the content must
        // have gone to the target with mode 0600.
        ASSERT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(path())));
        EXPECT_EQ(std::filesystem::read_symlink(path()), "dotfiles/tavrinel.json");
        EXPECT_EQ(read_file(target), serialize_desktop_settings(loaded));
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // Only the unparseable target leaves a copy, holding its "{". A dangling link leaves none,
        // and symlink_status checks that not even a link sits at the copy's path.
        if (c.backup) {
            EXPECT_EQ(read_file(backup()), *c.backup);
        } else {
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(backup())));
        }

        DesktopSettings later = loaded;
        later.language = "de";
        // A later save also goes through the link. The target folder then holds only
        // tavrinel.json, so the temporary file written beside the target is gone.
        ASSERT_TRUE(save_desktop_settings(native_system_io(), path(), later));
        EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(path())));
        EXPECT_EQ(read_file(target), serialize_desktop_settings(later));
        std::vector<std::string> beside_target;
        for (const auto& entry : std::filesystem::directory_iterator(elsewhere))
            beside_target.push_back(entry.path().filename().string());
        EXPECT_EQ(beside_target, std::vector<std::string>{"tavrinel.json"});
    }
}

TEST_F(SettingsFile, PathErrorIsReported) {
    // When the path cannot be resolved, the load writes a "Failed to resolve settings path" line
    // and returns the defaults.
    StderrCapture capture(folder_ / "stderr.txt");
    DesktopSettings loaded = load_desktop_settings(
        native_system_io(), Result<std::filesystem::path>(fail("no roaming folder")));
    EXPECT_EQ(capture.finish(), "Failed to resolve settings path: no roaming folder\n");
    EXPECT_EQ(loaded, default_desktop_settings());
}

// The error paths of the file code, with failures scripted on the fake SystemIo; the steps not
// made to fail reach the real files of the test's folder.
class SettingsFileFailures : public SettingsFile {
  protected:
    // Lists the test folder's entries, sorted and without the stderr capture file, so that
    // leftover temporary files and copies show up.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
            if (entry.path().filename() != "stderr.txt")
                found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    platform::fake::CallLog log_;
    // io_ records its calls in log_. Each step named to set_failure fails with the given text,
    // while every other step reaches the real files.
    platform::fake::FakeSystemIo io_{log_};
};

TEST_F(SettingsFileFailures, FailedSaveReturnsTheTextAndLeavesTheEarlierFile) {
    const std::vector<std::string> steps = {"system_io.create_private_folder",
                                            "system_io.create_file", "system_io.write",
                                            "system_io.commit"};
    // Failing any single step of the save returns that step's text and leaves "earlier" intact,
    // with nothing else in the folder. clear_failure runs right after the save so the next step's
    // pass is not affected.
    for (const std::string& step : steps) {
        SCOPED_TRACE(step);
        write_file(path(), "earlier");
        log_.clear();
        log_.set_failure(step, "the disk broke");
        Status saved = save_desktop_settings(io_, path(), default_desktop_settings());
        log_.clear_failure(step);
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error(), "the disk broke");
        EXPECT_EQ(read_file(path()), "earlier");
        EXPECT_EQ(names(), std::vector<std::string>{"desktop-settings.json"});
    }
    // A file left undecided by a failed write is discarded, not committed.
    log_.clear();
    log_.set_failure("system_io.write", "the disk broke");
    ASSERT_FALSE(save_desktop_settings(io_, path(), default_desktop_settings()).ok());
    EXPECT_TRUE(log_.contains("system_io.discard"));
    EXPECT_FALSE(log_.contains("system_io.commit"));
}

TEST_F(SettingsFileFailures, FailedLoadStepsEachHaveTheirLine) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::pair<std::string, std::string>> failures;
        std::string stderr_text;
        std::optional<std::string> backup;  // the kept copy, if one is left
    };
    const std::string parse_line =
        "Failed to parse Tavrinel settings: EOF while parsing an object at line 1 column 1\n";
    // These cases show two ways of keeping the copy. After a read failure the file is moved aside,
    // which is why a failing move leaves no copy. After a parse failure the copy is written as a
    // new file, so failing create_file or commit leaves no copy either.
    const std::vector<Case> cases = {
        {"read fails",
         "{}",
         {{"system_io.read_file", "device gone"}},
         "Failed to read Tavrinel settings: device gone\n",
         "{}"},
        {"read and move fail",
         "{}",
         {{"system_io.read_file", "device gone"}, {"system_io.move_file", "read-only"}},
         "Failed to read Tavrinel settings: device gone\n"
         "Failed to keep a copy of Tavrinel settings: read-only\n",
         std::nullopt},
        {"copy cannot be created",
         "{",
         {{"system_io.create_file", "no space"}},
         parse_line + "Failed to keep a copy of Tavrinel settings: no space\n",
         std::nullopt},
        {"copy cannot be committed",
         "{",
         {{"system_io.commit", "no space"}},
         parse_line + "Failed to keep a copy of Tavrinel settings: no space\n",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(backup());
        write_file(path(), c.content);
        // Failures are set before the capture starts and cleared after it, so each case begins
        // with a clean log.
        for (const auto& [step, error] : c.failures)
            log_.set_failure(step, error);
        StderrCapture capture(folder_ / "stderr.txt");
        DesktopSettings loaded = load_desktop_settings(io_, path());
        EXPECT_EQ(capture.finish(), c.stderr_text);
        for (const auto& [step, error] : c.failures)
            log_.clear_failure(step);
        EXPECT_EQ(loaded, default_desktop_settings());
        if (c.backup) {
            EXPECT_EQ(read_file(backup()), *c.backup);
        } else {
            // Without a copy, the original file must still be in place with its content unchanged.
            EXPECT_FALSE(std::filesystem::exists(backup()));
            EXPECT_EQ(read_file(path()), c.content);
        }
        // At most one entry means no temporary file was left behind on any of these paths.
        EXPECT_LE(names().size(), 1u);
    }
}

TEST(SettingsNormalize, EachRule) {
    struct Case {
        std::string field;
        std::string input;
        std::string expected;
    };
    // Theme and language are trimmed and lowercased, and an unknown value falls back to
    // "win-slate" or "en". clipFilter is trimmed but case-sensitive. A blank or unparseable
    // shortcut becomes "Alt+Shift+V", while a valid one is rewritten with shift first and the key
    // as "KeyK".
    const std::vector<Case> cases = {
        {"themePreset", "  EMBER ", "ember"},
        {"themePreset", "Nordic-Ink", "nordic-ink"},
        {"themePreset", "purple", "win-slate"},
        {"language", "PT", "pt"},
        {"language", " ja\t", "ja"},
        {"language", "xx", "en"},
        {"clipFilter", " favorites ", "favorites"},
        {"clipFilter", "notFavorites", "notFavorites"},
        {"clipFilter", "Favorites", "all"},
        {"clipFilter", "nothing", "all"},
        {"shortcut", "   ", "Alt+Shift+V"},
        {"shortcut", "ctrl + shift + k", "shift+control+KeyK"},
        {"shortcut", "Ctrl+Nope", "Alt+Shift+V"},
        {"shortcut", "Alt+Shift+V", "shift+alt+KeyV"},
    };
    for (const Case& c : cases) {
        DesktopSettings settings = default_desktop_settings();
        // Picks the field by name; any name other than the first three means the shortcut.
        std::string* target = c.field == "themePreset"  ? &settings.theme_preset
                              : c.field == "language"   ? &settings.language
                              : c.field == "clipFilter" ? &settings.clip_filter
                                                        : &settings.shortcut;
        *target = c.input;
        DesktopSettings normalized = normalize_desktop_settings(settings);
        const std::string& result = c.field == "themePreset"  ? normalized.theme_preset
                                    : c.field == "language"   ? normalized.language
                                    : c.field == "clipFilter" ? normalized.clip_filter
                                                              : normalized.shortcut;
        EXPECT_EQ(result, c.expected) << c.field << " '" << c.input << "'";
    }
    // Expiry days are clamped to the range 1 to 365, so 0 becomes 1 and 366 becomes 365.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> days = {
        {0, 1}, {1, 1}, {7, 7}, {365, 365}, {366, 365}, {1000, 365}};
    for (auto [input, expected] : days) {
        DesktopSettings settings = default_desktop_settings();
        settings.clip_expiry_days = input;
        EXPECT_EQ(normalize_desktop_settings(settings).clip_expiry_days, expected) << input;
    }
    DesktopSettings keep_all = default_desktop_settings();
    keep_all.clip_storage_limit = 0;
    // A storage limit of 0 is kept as it is rather than raised.
    EXPECT_EQ(normalize_desktop_settings(keep_all).clip_storage_limit, 0u);
}

TEST(SettingsView, HidesTheHashAndKeepsTheOrder) {
    DesktopSettings settings = default_desktop_settings();
    // has_master_password follows whether a hash is present, and the view never carries the hash
    // itself.
    EXPECT_FALSE(desktop_settings_view(settings).has_master_password);
    settings.master_password_hash = "";
    EXPECT_TRUE(desktop_settings_view(settings).has_master_password);
    settings.master_password_hash = "$argon2id$secret";
    settings.text_insertion_mode = TextInsertionMode::DirectTyping;
    // The reply is compact JSON in the file's key order, with hasMasterPassword in the hash's
    // place and the enum written as "directTyping".
    std::string reply = write_desktop_settings_reply(desktop_settings_view(settings));
    EXPECT_EQ(reply,
              "{\"backgroundModeEnabled\":true,\"shortcut\":\"Alt+Shift+V\",\"darkModeEnabled\":"
              "false,\"themePreset\":\"win-slate\",\"launchOnStartupEnabled\":true,"
              "\"sensitiveClipsEnabled\":false,\"autoLockSensitiveClips\":true,"
              "\"hasMasterPassword\":true,\"windowsBiometricEnabled\":false,"
              "\"clipExpiryEnabled\":false,\"clipExpiryDays\":7,\"clipStorageLimit\":200,"
              "\"compactModeEnabled\":false,\"keepWindowOpenAfterPaste\":false,"
              "\"textInsertionMode\":\"directTyping\",\"appOriginTrackingEnabled\":true,"
              "\"language\":\"en\",\"clipFilter\":\"all\"}");
    EXPECT_EQ(reply.find("argon2id"), std::string::npos);
}

TEST(SettingsInsertionMode, CommandArgumentShapes) {
    // decode parses the text and then applies the mode decoder. It returns either the mode's name
    // or the decoder's error text.
    const auto& decoder = text_insertion_mode_decoder();
    auto decode = [&](std::string_view text) {
        Result<json::Value> tree = json::parse_value(text);
        auto mode = json::decode_value(*tree, decoder);
        return mode ? std::string(text_insertion_mode_name(*mode)) : mode.error();
    };
    EXPECT_EQ(decode(R"("directTyping")"), "directTyping");
    // A single-key map with a null value is accepted too, while a map holding {} is refused as
    // "expected unit".
    EXPECT_EQ(decode(R"({"clipboardPaste":null})"), "clipboardPaste");
    EXPECT_EQ(decode(R"("DirectTyping")"),
              "unknown variant `DirectTyping`, expected `clipboardPaste` or `directTyping`");
    EXPECT_EQ(decode(R"(3)"), "invalid type: integer `3`, expected string or map");
    EXPECT_EQ(decode(R"({"directTyping":{}})"), "invalid type: map, expected unit");
}

TEST(SettingsLive, StoreAndSnapshot) {
    Guarded<DesktopSettings> live(default_desktop_settings());
    DesktopSettings changed = default_desktop_settings();
    changed.language = "fr";
    changed.launch_on_startup_enabled = true;
    ASSERT_TRUE(store_desktop_settings(live, changed));

    // The query's answer replaces launch_on_startup_enabled in the returned snapshot (false here),
    // while the other fields come from the live record.
    Result<DesktopSettings> refreshed =
        current_desktop_settings(live, [] { return Result<bool>(false); });
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->language, "fr");
    EXPECT_FALSE(refreshed->launch_on_startup_enabled);
    // The live record keeps its value; a failing query keeps the stored one silently.
    Result<DesktopSettings> kept =
        current_desktop_settings(live, [] { return Result<bool>(fail("registry unavailable")); });
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->launch_on_startup_enabled);
}

TEST(SettingsLive, PoisonedLockIsReportedAndKeepsTheOldValue) {
    Guarded<DesktopSettings> live(default_desktop_settings());
    // Throwing while the lock is held poisons it.
    try {
        auto lock = live.lock();
        ASSERT_TRUE(lock);
        throw std::runtime_error("holder failed");
    } catch (const std::runtime_error&) {
    }
    DesktopSettings changed = default_desktop_settings();
    changed.language = "de";
    // After the poisoning, both store and snapshot fail with the same message, and
    // lock_ignoring_poison shows the earlier "en" unchanged.
    Status stored = store_desktop_settings(live, changed);
    ASSERT_FALSE(stored);
    EXPECT_EQ(stored.error(), "A shared application lock was poisoned.");
    Result<DesktopSettings> snapshot = current_desktop_settings(live, {});
    ASSERT_FALSE(snapshot);
    EXPECT_EQ(snapshot.error(), "A shared application lock was poisoned.");
    EXPECT_EQ((*live.lock_ignoring_poison()).language, "en");
}

}  // namespace
}  // namespace tavrinel::settings
