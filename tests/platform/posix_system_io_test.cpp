// The POSIX SystemIo against a real temporary folder: pending files replace their target in one
// step or leave it untouched, permissions, the one folder error text, the stack-sized thread.
#include "platform/linux/posix_system_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/linux/posix_private_folder.h"
#include "platform/linux/system_error_text.h"
#include "support/temp_folder.h"

namespace tavrinel::platform::posix {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Reads the whole file as bytes.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const fs::path& path, const std::string& text) {
    // Creates or truncates the file, in binary so the bytes land unchanged.
    std::ofstream(path, std::ios::binary) << text;
}

// Only the permission bits are kept, not the file type. A failed stat is reported as a test
// failure and yields 0, since info starts zeroed.
unsigned mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

// A set keeps names sorted, so begin() is the lowest name; later tests rely on this.
std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Sets the process umask for one test and puts the old one back.
class ScopedUmask {
  public:
    explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(saved_); }

  private:
    mode_t saved_;
};

class PosixSystemIoTest : public ::testing::Test {
  protected:
    PosixSystemIo io_;
    // A fresh temporary folder per test.
    TempFolder folder_;
};

TEST_F(PosixSystemIoTest, CommitReplacesTheTargetInOneStep) {
    const fs::path target = folder_ / "settings.json";
    write_text(target, "old");
    // A reader that opened the old file keeps reading the old file: it is replaced, not rewritten.
    const int reader = ::open(target.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);

    auto file = io_.create_file(target, FileAccess::owner_only);
    ASSERT_TRUE(file.ok()) << file.error();
    ASSERT_TRUE(file->write("new ").ok());
    ASSERT_TRUE(file->write("content").ok());
    // Writes go to a temporary file, so the target still reads "old" until commit.
    EXPECT_EQ(read_text(target), "old");
    const std::set<std::string> while_pending = names_in(folder_.path());
    ASSERT_EQ(while_pending.size(), 2u);
    // The temporary sorts first because '.' is below 's', so begin() is the pending file and not
    // settings.json.
    const std::string temporary = *while_pending.begin();
    EXPECT_EQ(temporary.rfind(".settings.json.", 0), 0u) << temporary;

    // Commit renames the temporary over the target; no other name is left in the folder.
    ASSERT_TRUE(file->commit().ok());
    EXPECT_TRUE(file->decided());
    EXPECT_EQ(read_text(target), "new content");
    EXPECT_EQ(names_in(folder_.path()), std::set<std::string>{"settings.json"});
    char old[8] = {};
    // The old inode lives on while the descriptor is open: 3 bytes, "old". The buffer's zeros end
    // the string.
    EXPECT_EQ(::read(reader, old, sizeof old), 3);
    EXPECT_EQ(std::string(old), "old");
    ::close(reader);

    // Once committed or discarded, every further write or commit answers with kDecidedError.
    EXPECT_EQ(file->write("late").error(), PendingFile::kDecidedError);
    EXPECT_EQ(file->commit().error(), PendingFile::kDecidedError);
}

TEST_F(PosixSystemIoTest, DiscardedOrUndecidedFilesLeaveTheTargetAndNoTemporary) {
    const fs::path target = folder_ / "kept.txt";
    // Three ways to end without commit: an explicit discard, destruction, and move-assignment over
    // the pending file.
    enum class Ending { discarded, destroyed, assigned_over };
    for (Ending ending : {Ending::discarded, Ending::destroyed, Ending::assigned_over}) {
        SCOPED_TRACE(static_cast<int>(ending));
        write_text(target, "earlier");
        {
            auto file = io_.create_file(target, FileAccess::owner_only);
            ASSERT_TRUE(file.ok()) << file.error();
            ASSERT_TRUE(file->write("never seen").ok());
            if (ending == Ending::discarded) {
                file->discard();
                EXPECT_TRUE(file->decided());
                EXPECT_EQ(names_in(folder_.path()), std::set<std::string>{"kept.txt"});
            } else if (ending == Ending::assigned_over) {
                // The pending file for other.txt is moved into file and then dropped at the end of
                // the scope, so other.txt is never made either.
                auto other = io_.create_file(folder_ / "other.txt", FileAccess::owner_only);
                ASSERT_TRUE(other.ok()) << other.error();
                *file = std::move(*other);
            }
        }
        // The target keeps its earlier text, and no temporary of either pending file is left
        // behind.
        EXPECT_EQ(read_text(target), "earlier");
        EXPECT_EQ(names_in(folder_.path()), std::set<std::string>{"kept.txt"});
    }
}

TEST_F(PosixSystemIoTest, FailedCommitLeavesTheTargetAndNoTemporary) {
    // rename(2) cannot put a file over a folder.
    const fs::path target = folder_ / "in-the-way";
    // A non-empty folder as the target makes the final rename fail.
    fs::create_directory(target);
    write_text(target / "inside", "x");
    auto file = io_.create_file(target, FileAccess::owner_only);
    ASSERT_TRUE(file.ok()) << file.error();
    ASSERT_TRUE(file->write("bytes").ok());
    Status committed = file->commit();
    ASSERT_FALSE(committed.ok());
    // The error is the system's text alone, and the file still counts as decided.
    EXPECT_EQ(committed.error(), "Is a directory");
    EXPECT_TRUE(file->decided());
    // The temporary is removed after the failed rename.
    EXPECT_EQ(names_in(folder_.path()), std::set<std::string>{"in-the-way"});
    EXPECT_EQ(read_text(target / "inside"), "x");
}

TEST_F(PosixSystemIoTest, FileInAMissingFolderGivesTheSystemText) {
    // The temporary can't be made in a folder that doesn't exist, so creation itself fails with
    // the system text.
    auto file = io_.create_file(folder_ / "missing" / "file", FileAccess::owner_only);
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error(), "No such file or directory");
}

TEST_F(PosixSystemIoTest, OwnerOnlyFilesAre0600WhateverTheUmaskOthersFollowIt) {
    struct Case {
        FileAccess access;
        mode_t umask;
        unsigned mode;
    };
    // owner_only gives 0600 even under umask 0277, which would otherwise strip the owner's write
    // bit. system_default follows the umask: 0666 with 022 masked off is 0644, and with 077 masked
    // off it is 0600.
    const Case cases[] = {
        {FileAccess::owner_only, 022, 0600},
        {FileAccess::owner_only, 0277, 0600},
        {FileAccess::system_default, 022, 0644},
        {FileAccess::system_default, 077, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.umask));
        ScopedUmask mask(c.umask);
        const fs::path target = folder_ / "file";
        // Each case starts without the file.
        fs::remove(target);
        auto file = io_.create_file(target, c.access);
        ASSERT_TRUE(file.ok()) << file.error();
        ASSERT_TRUE(file->commit().ok());
        EXPECT_EQ(mode_of(target), c.mode);
    }
}

TEST_F(PosixSystemIoTest, PrivateFileIsMade0600WhateverTheUmaskAndAnythingThereIsKept) {
    for (const mode_t umask : {mode_t{022}, mode_t{0277}}) {
        SCOPED_TRACE(std::to_string(umask));
        ScopedUmask mask(umask);
        const fs::path made = folder_ / "made";
        fs::remove(made);
        // A new private file is empty and 0600 whatever the umask.
        ASSERT_TRUE(io_.create_private_file(made).ok());
        EXPECT_EQ(mode_of(made), 0600u);
        EXPECT_EQ(fs::file_size(made), 0u);
    }

    write_text(folder_ / "kept", "keep me");
    fs::permissions(folder_ / "kept", fs::perms(0644));
    fs::create_symlink(folder_ / "nowhere", folder_ / "dangling");
    for (const char* name : {"kept", "dangling"}) {
        // Both calls succeed; an existing file keeps its text and its 0644 mode.
        EXPECT_TRUE(io_.create_private_file(folder_ / name).ok()) << name;
    }
    EXPECT_EQ(read_text(folder_ / "kept"), "keep me");
    EXPECT_EQ(mode_of(folder_ / "kept"), 0644u);
    // The link is left as it is; nothing is made at its end.
    EXPECT_TRUE(fs::is_symlink(folder_ / "dangling"));
    EXPECT_FALSE(fs::exists(folder_ / "nowhere"));

    struct Case {
        fs::path path;
        std::string error;
    };
    // A missing folder, a file used as a folder, and a name with an embedded NUL. The string is
    // built with length 4 so the NUL is kept; the call fails instead of making a file named "a".
    const Case cases[] = {
        {folder_ / "missing" / "file", "No such file or directory"},
        {folder_ / "kept" / "file", "Not a directory"},
        {fs::path(folder_.path().string() + std::string("/a\0b", 4)), "Invalid argument"},
    };
    for (const Case& c : cases) {
        Status made = io_.create_private_file(c.path);
        ASSERT_FALSE(made.ok()) << c.path;
        EXPECT_EQ(made.error(), c.error);
    }
    EXPECT_FALSE(fs::exists(folder_ / "a"));
}

TEST_F(PosixSystemIoTest, PrivateFolderMakesEveryMissingPart0700AndKeepsExistingOnes) {
    // Under umask 022 a plain mkdir would give 0755, so 0700 can only come from the call itself.
    ScopedUmask mask(022);
    fs::create_directory(folder_ / "shared");
    fs::permissions(folder_ / "shared", fs::perms(0755));
    const fs::path deep = folder_ / "shared" / "a" / "b";
    ASSERT_TRUE(io_.create_private_folder(deep).ok());
    // A part that already existed keeps its mode; only parts made by the call become 0700.
    EXPECT_EQ(mode_of(folder_ / "shared"), 0755u);
    EXPECT_EQ(mode_of(folder_ / "shared" / "a"), 0700u);
    EXPECT_EQ(mode_of(deep), 0700u);
    // Again, and through a trailing separator: already there is fine.
    EXPECT_TRUE(io_.create_private_folder(deep).ok());
    EXPECT_TRUE(io_.create_private_folder(deep.string() + "/").ok());
    EXPECT_TRUE(io_.create_private_folder(fs::path()).ok());
}

TEST_F(PosixSystemIoTest, FolderThatCannotBeMadeNamesTheSystemTextAndThePart) {
    write_text(folder_ / "plain-file", "keep me");
    const std::string long_name(300, 'n');
    struct Case {
        fs::path folder;
        std::string error;
    };
    // The text names the first part that could not be made. Below a plain file that part is the
    // file itself. A 300-byte name is over the usual 255-byte name limit of Linux file systems.
    const Case cases[] = {
        {folder_ / "plain-file", "Not a directory: " + (folder_ / "plain-file").string()},
        {folder_ / "plain-file" / "below", "Not a directory: " + (folder_ / "plain-file").string()},
        {folder_ / long_name / "below", "File name too long: " + (folder_ / long_name).string()},
    };
    for (const Case& c : cases) {
        Status made = io_.create_private_folder(c.folder);
        ASSERT_FALSE(made.ok()) << c.folder;
        EXPECT_EQ(made.error(), c.error);
    }
    EXPECT_EQ(read_text(folder_ / "plain-file"), "keep me");
}

// Folders a person chose: the umask decides their access, as for any program's folders.
TEST_F(PosixSystemIoTest, FoldersFollowTheUmaskKeepExistingOnesAndFailWithTheSystemTextAlone) {
    // create_folders follows the umask: 0777 with 022 masked off gives 0755.
    ScopedUmask mask(022);
    fs::create_directory(folder_ / "kept");
    fs::permissions(folder_ / "kept", fs::perms(0700));
    const fs::path deep = folder_ / "kept" / "a" / "b";
    ASSERT_TRUE(io_.create_folders(deep).ok());
    EXPECT_EQ(mode_of(folder_ / "kept"), 0700u);
    EXPECT_EQ(mode_of(folder_ / "kept" / "a"), 0755u);
    EXPECT_EQ(mode_of(deep), 0755u);
    EXPECT_TRUE(io_.create_folders(deep).ok());

    write_text(folder_ / "plain-file", "keep me");
    const std::string long_name(300, 'n');
    struct Case {
        fs::path folder;
        std::string error;
    };
    // Same failures as for private folders, but the text carries no path.
    const Case cases[] = {
        {folder_ / "plain-file", "Not a directory"},
        {folder_ / "plain-file" / "below", "Not a directory"},
        {folder_ / long_name / "below", "File name too long"},
    };
    for (const Case& c : cases) {
        Status made = io_.create_folders(c.folder);
        ASSERT_FALSE(made.ok()) << c.folder;
        EXPECT_EQ(made.error(), c.error);
    }
    EXPECT_EQ(read_text(folder_ / "plain-file"), "keep me");
}

TEST_F(PosixSystemIoTest, ReadFileTellsMissingFromFailed) {
    write_text(folder_ / "present", std::string(20000, 'z'));
    // The limit is inclusive: a file of exactly 20000 bytes with a 20000-byte limit is read in
    // full.
    auto present = io_.read_file(folder_ / "present", 20000);
    ASSERT_TRUE(present.ok()) << present.error();
    EXPECT_EQ(present->outcome, FileRead::Outcome::kRead);
    EXPECT_EQ(present->bytes, std::string(20000, 'z'));

    // A missing file is a normal outcome, not an error.
    auto missing = io_.read_file(folder_ / "absent", 100);
    ASSERT_TRUE(missing.ok()) << missing.error();
    EXPECT_EQ(missing->outcome, FileRead::Outcome::kMissing);

    // A folder fails with the system's text.
    auto folder = io_.read_file(folder_.path(), 100);
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error(), "Is a directory");
}

TEST_F(PosixSystemIoTest, ReadFileRefusesWhatIsNotARegularFileOrTooLarge) {
    write_text(folder_ / "big", std::string(101, 'b'));
    // A FIFO with no writer: the refusal must come without waiting for one.
    ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    // The link is followed to a character device, which is not a regular file.
    std::filesystem::create_symlink("/dev/zero", folder_ / "zero");
    struct Case {
        const char* name;
        const char* refusal;
    };
    for (const Case& c : {Case{"big", "larger than 100 bytes"}, Case{"fifo", "not a regular file"},
                          Case{"zero", "not a regular file"}}) {
        SCOPED_TRACE(c.name);
        auto read = io_.read_file(folder_ / c.name, 100);
        // A refusal is a successful call whose outcome says kRefused, with the reason and no
        // bytes.
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(read->outcome, FileRead::Outcome::kRefused);
        EXPECT_EQ(read->refusal, c.refusal);
        EXPECT_TRUE(read->bytes.empty());
    }
}

// A data folder left readable by others (an older version, a copy) is made private with all
// it holds; a link in it, and what it points to, stay as they are.
TEST_F(PosixSystemIoTest, TreeIsRestrictedToTheOwnerWithoutFollowingLinks) {
    const fs::path data = folder_ / "data";
    const fs::path outside = folder_ / "outside";
    fs::create_directories(data / "webview" / "storage");
    for (const char* name : {"tavrinel.db", "tavrinel.db-wal", "tavrinel.db-shm",
                             "desktop-settings.json", "webview/storage/cookies"}) {
        write_text(data / name, "x");
        fs::permissions(data / name, fs::perms(0644));
    }
    // storage ends up 0700 and the file inside it 0600 although the folder started at 0000.
    fs::permissions(data / "webview" / "storage", fs::perms(0000));
    fs::permissions(data / "webview", fs::perms(0755));
    fs::permissions(data, fs::perms(0755));
    write_text(outside, "not ours to change");
    fs::permissions(outside, fs::perms(0644));
    fs::create_symlink(outside, data / "link");

    // Folders become 0700 and files 0600. The link itself and the file it points to outside the
    // tree are left as they were.
    ASSERT_TRUE(restrict_tree_to_owner(data).ok());
    struct Expected {
        const char* path;
        unsigned mode;
    };
    for (const Expected& e :
         {Expected{"", 0700}, Expected{"webview", 0700}, Expected{"webview/storage", 0700},
          Expected{"tavrinel.db", 0600}, Expected{"tavrinel.db-wal", 0600},
          Expected{"tavrinel.db-shm", 0600}, Expected{"desktop-settings.json", 0600},
          Expected{"webview/storage/cookies", 0600}}) {
        // An empty relative path stands for the data folder itself.
        const fs::path path = std::string(e.path).empty() ? data : data / e.path;
        EXPECT_EQ(static_cast<unsigned>(fs::status(path).permissions()), e.mode) << e.path;
    }
    EXPECT_EQ(static_cast<unsigned>(fs::status(outside).permissions()), 0644u);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(data / "link")));
}

TEST_F(PosixSystemIoTest, OpenedFileGivesItsSizeAndItsBytesInPieces) {
    const std::string content = std::string(10000, 'a') + std::string(5000, 'b');
    write_text(folder_ / "present", content);
    auto file = io_.open_file(folder_ / "present");
    ASSERT_TRUE(file.ok()) << file.error();
    EXPECT_EQ((*file)->size().value(), content.size());
    std::string read;
    char buffer[4096];
    for (;;) {
        // Each read gives at most the buffer's size; 0 means the end of the file.
        auto got = (*file)->read(buffer);
        ASSERT_TRUE(got.ok()) << got.error();
        if (*got == 0)
            break;
        EXPECT_LE(*got, sizeof buffer);
        read.append(buffer, *got);
    }
    EXPECT_EQ(read, content);

    EXPECT_EQ(io_.open_file(folder_ / "absent").error(), "No such file or directory");
    // A folder opens, but reading it fails with the system's text.
    auto folder = io_.open_file(folder_.path());
    ASSERT_TRUE(folder.ok()) << folder.error();
    EXPECT_EQ((*folder)->read(buffer).error(), "Is a directory");
}

// Opening never waits (a FIFO without a writer, a device) and says what was opened; a sparse
// file reports its full size without a byte of it being read.
TEST_F(PosixSystemIoTest, OpenedFileSaysWhatItIsWithoutWaiting) {
    write_text(folder_ / "regular", "text");
    ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder_ / "fifo", folder_ / "link to fifo");
    const fs::path sparse = folder_ / "sparse";
    write_text(sparse, "");
    // 3 << 30 is 3221225472 bytes, beyond 32 bits, so the size must not be cut down.
    const std::uint64_t sparse_size = 3ull << 30;
    fs::resize_file(sparse, sparse_size);  // as truncate(1) does: no block is written
    struct Case {
        fs::path path;
        FileKind kind;
    };
    for (const Case& c :
         {Case{folder_ / "regular", FileKind::regular}, Case{folder_ / "fifo", FileKind::fifo},
          Case{folder_ / "link to fifo", FileKind::fifo}, Case{"/dev/zero", FileKind::device},
          Case{folder_.path(), FileKind::directory}, Case{sparse, FileKind::regular}}) {
        SCOPED_TRACE(c.path.string());
        // Opening the FIFO with no writer must return; the link to it is followed and reports
        // fifo.
        auto file = io_.open_file(c.path);
        ASSERT_TRUE(file.ok()) << file.error();
        EXPECT_EQ((*file)->kind(), c.kind);
    }
    EXPECT_EQ((*io_.open_file(sparse))->size().value(), sparse_size);
}

// Links are followed to the end of the chain, relative ones from the link's own folder; what
// is there is named, a dangling link gives the path it points to.
TEST_F(PosixSystemIoTest, FollowLinksGivesTheEndOfTheChainAndWhatIsThere) {
    const fs::path inner = folder_ / "inner";
    fs::create_directory(inner);
    write_text(inner / "target", "x");
    ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    // The relative link target is resolved from the link's own folder, giving
    // folder_/inner/target.
    fs::create_symlink("inner/target", folder_ / "relative");
    fs::create_symlink(folder_ / "relative", folder_ / "chain");
    // Resolved from inner, the dangling link gives inner/missing-file with kind missing.
    fs::create_symlink("missing-file", inner / "dangling");
    fs::create_symlink(folder_ / "fifo", folder_ / "to fifo");
    fs::create_symlink("/dev/null", folder_ / "to device");
    // Two links pointing at each other: following them must end in the system's loop error.
    fs::create_symlink("loop-b", folder_ / "loop-a");
    fs::create_symlink("loop-a", folder_ / "loop-b");
    struct Case {
        fs::path path;
        fs::path end;
        FileKind kind;
    };
    for (const Case& c : {
             // A path that doesn't exist is not an error: it comes back as itself, with kind
             // missing.
             Case{folder_ / "plain-missing", folder_ / "plain-missing", FileKind::missing},
             Case{inner / "target", inner / "target", FileKind::regular},
             Case{folder_ / "relative", folder_ / "inner/target", FileKind::regular},
             Case{folder_ / "chain", folder_ / "inner/target", FileKind::regular},
             Case{inner / "dangling", inner / "missing-file", FileKind::missing},
             Case{folder_ / "to fifo", folder_ / "fifo", FileKind::fifo},
             Case{folder_ / "to device", "/dev/null", FileKind::device},
             Case{inner, inner, FileKind::directory},
         }) {
        SCOPED_TRACE(c.path.string());
        auto target = io_.follow_links(c.path);
        ASSERT_TRUE(target.ok()) << target.error();
        EXPECT_EQ(target->path, c.end);
        EXPECT_EQ(target->kind, c.kind);
    }
    EXPECT_EQ(io_.follow_links(folder_ / "loop-a").error(), "Too many levels of symbolic links");
}

TEST_F(PosixSystemIoTest, MoveFileReplacesTheDestination) {
    write_text(folder_ / "from", "moved");
    write_text(folder_ / "to", "replaced");
    // The move replaces an existing destination.
    ASSERT_TRUE(io_.move_file(folder_ / "from", folder_ / "to").ok());
    EXPECT_EQ(read_text(folder_ / "to"), "moved");
    EXPECT_FALSE(fs::exists(folder_ / "from"));

    // With the source gone a second move fails with the system's text.
    Status again = io_.move_file(folder_ / "from", folder_ / "to");
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), "No such file or directory");
}

TEST_F(PosixSystemIoTest, NewThreadRunsTheJobWithTheAskedStackAndIsWaitedFor) {
    // 8 MiB and 32 MiB stacks.
    for (std::size_t asked : {std::size_t{8} << 20, std::size_t{32} << 20}) {
        std::size_t stack = 0;
        std::thread::id ran_on;
        // An ASSERT inside the job only returns from the lambda. ran_on and stack are read after
        // the call returns with no other synchronisation, so the call must wait for the thread.
        Status ran = io_.run_on_new_thread(asked, [&] {
            ran_on = std::this_thread::get_id();
            pthread_attr_t attributes;
            ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
            ASSERT_EQ(pthread_attr_getstacksize(&attributes, &stack), 0);
            pthread_attr_destroy(&attributes);
        });
        ASSERT_TRUE(ran.ok()) << ran.error();
        EXPECT_NE(ran_on, std::this_thread::get_id());
        // The system may round the stack up, so at least the asked size is expected.
        EXPECT_GE(stack, asked);
    }
}

TEST_F(PosixSystemIoTest, ThreadThatCannotBeMadeDoesNotRunTheJob) {
    bool ran = false;
    // A one-byte stack is below the system minimum, so the thread can't be made, and the job must
    // not run instead on the calling thread.
    Status started = io_.run_on_new_thread(1, [&] { ran = true; });
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error(), "Invalid argument");
    EXPECT_FALSE(ran);
}

TEST(SystemErrorText, GivesTheSystemsTextForKnownAndUnknownNumbers) {
    EXPECT_EQ(system_error_text(ENOENT), "No such file or directory");
    EXPECT_EQ(system_error_text(ENOTDIR), "Not a directory");
    // Unknown numbers get the C library's "Unknown error N" text.
    EXPECT_EQ(system_error_text(123456), "Unknown error 123456");
}

}  // namespace
}  // namespace tavrinel::platform::posix
