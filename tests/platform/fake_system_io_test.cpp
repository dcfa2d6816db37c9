// The fake SystemIo: every call is recorded and reaches the real files of the test's folder,
// unless a failure is scripted for it, which then answers without touching them.
#include "platform/fake/fake_system_io.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/temp_folder.h"

namespace tavrinel::platform::fake {
namespace {

namespace fs = std::filesystem;

// This reads the whole file straight from disk rather than through FakeSystemIo. It checks the
// real bytes and adds nothing to the log.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each call is logged in order with its path. The file's write and commit are logged as well,
// move_file shows both paths, and run_on_new_thread shows the stack size 1 << 20 = 1048576.
TEST(FakeSystemIo, RecordsEachCallAndPassesItToTheSystem) {
    test::TempFolder folder;
    CallLog log;
    FakeSystemIo io(log);
    const fs::path target = folder / "data" / "file";
    ASSERT_TRUE(io.create_private_folder(target.parent_path()).ok());
    {
        auto file = io.create_file(target, FileAccess::owner_only);
        ASSERT_TRUE(file.ok()) << file.error();
        ASSERT_TRUE(file->write("text").ok());
        ASSERT_TRUE(file->commit().ok());
    }
    // The limit of 100 bytes covers the 4 bytes written, so the whole file is read.
    EXPECT_EQ(io.read_file(target, 100).value().bytes, "text");
    ASSERT_TRUE(io.move_file(target, folder / "moved").ok());
    bool ran = false;
    // ran is already true when the call returns, so the job has finished by then.
    ASSERT_TRUE(io.run_on_new_thread(1 << 20, [&] { ran = true; }).ok());
    EXPECT_TRUE(ran);
    EXPECT_EQ(read_text(folder / "moved"), "text");
    const std::string t = target.string();
    EXPECT_EQ(log.entries(),
              (std::vector<std::string>{
                  "system_io.create_private_folder(" + (folder / "data").string() + ")",
                  "system_io.create_file(" + t + ")",
                  "system_io.write(" + t + ")",
                  "system_io.commit(" + t + ")",
                  "system_io.read_file(" + t + ")",
                  "system_io.move_file(" + t + " -> " + (folder / "moved").string() + ")",
                  "system_io.run_on_new_thread(1048576)",
              }));
}

TEST(FakeSystemIo, OpenedFilesRecordTheirSizeAndReadsAndCanBeMadeToFail) {
    test::TempFolder folder;
    const fs::path path = folder / "file";
    std::ofstream(path) << "content";
    CallLog log;
    FakeSystemIo io(log);
    auto file = io.open_file(path);
    ASSERT_TRUE(file.ok()) << file.error();
    // The size comes from the real file: "content" is 7 bytes.
    EXPECT_EQ((*file)->size().value(), 7u);
    char buffer[16];
    // The 16-byte buffer holds all 7 bytes, so read returns 7.
    EXPECT_EQ((*file)->read(buffer).value(), 7u);
    // Failures scripted after opening still reach the open handle's later calls. The failed calls
    // are logged too, as the entries below show.
    log.set_failure("system_io.file_read", "Input/output error");
    log.set_failure("system_io.file_size", "Bad file descriptor");
    EXPECT_EQ((*file)->read(buffer).error(), "Input/output error");
    EXPECT_EQ((*file)->size().error(), "Bad file descriptor");
    log.set_failure("system_io.open_file", "Permission denied");
    // A failed open_file is also logged before its error is returned.
    EXPECT_EQ(io.open_file(path).error(), "Permission denied");
    const std::string p = path.string();
    EXPECT_EQ(log.entries(), (std::vector<std::string>{
                                 "system_io.open_file(" + p + ")",
                                 "system_io.file_size(" + p + ")",
                                 "system_io.file_read(" + p + ")",
                                 "system_io.file_read(" + p + ")",
                                 "system_io.file_size(" + p + ")",
                                 "system_io.open_file(" + p + ")",
                             }));
}

TEST(FakeSystemIo, ReportedKindsAndSizesAnswerForTheRealFile) {
    test::TempFolder folder;
    const fs::path path = folder / "file";
    std::ofstream(path) << "content";
    // The link target "file" is relative, so it resolves inside the folder.
    std::filesystem::create_symlink("file", folder / "link");
    CallLog log;
    FakeSystemIo io(log);
    // Before report_file, the kind is that of the real file.
    EXPECT_EQ((*io.open_file(path))->kind(), FileKind::regular);
    EXPECT_EQ(io.follow_links(folder / "link")->kind, FileKind::regular);

    // This overrides only the reported kind and size for the path. 5ull << 30 is 5 GiB, well
    // beyond the 7 real bytes and beyond 32 bits.
    io.report_file(path, FileKind::fifo, 5ull << 30);
    auto file = io.open_file(path);
    ASSERT_TRUE(file.ok()) << file.error();
    EXPECT_EQ((*file)->kind(), FileKind::fifo);
    EXPECT_EQ((*file)->size().value(), 5ull << 30);
    char buffer[16];
    // Reads still return the file's actual contents.
    EXPECT_EQ((*file)->read(buffer).value(), 7u);  // the real bytes
    // follow_links resolves the link to the reported path, and the reported kind applies there
    // too.
    const auto target = io.follow_links(folder / "link");
    ASSERT_TRUE(target.ok()) << target.error();
    EXPECT_EQ(target->path, path);
    EXPECT_EQ(target->kind, FileKind::fifo);
    // Both follow_links calls on the link are logged, one per call.
    EXPECT_EQ(
        log.entries_named("system_io.follow_links"),
        (std::vector<std::string>{"system_io.follow_links(" + (folder / "link").string() + ")",
                                  "system_io.follow_links(" + (folder / "link").string() + ")"}));
}

// Each case scripts a failure at one step of a save. The error must come back as the save's
// result, and the old file must be left untouched with nothing else left in the folder. A discard
// is logged only for the case marked true in the table.
TEST(FakeSystemIo, ScriptedFailuresAnswerWithoutTouchingTheFiles) {
    struct Case {
        const char* failing;
        bool discard_recorded;  // the undecided file was discarded on the way out
    };
    const Case cases[] = {
        {"system_io.create_file", false},
        {"system_io.write", true},
        {"system_io.commit", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        test::TempFolder folder;
        const fs::path target = folder / "file";
        std::ofstream(target) << "earlier";
        CallLog log;
        FakeSystemIo io(log);
        log.set_failure(c.failing, "disk full");
        // The immediately called lambda returns Status. The error of the step that failed is what
        // it returns, as the check below expects.
        Status saved = [&]() -> Status {
            TAVRINEL_TRY(PendingFile file, io.create_file(target, FileAccess::owner_only));
            TAVRINEL_CHECK(file.write("later"));
            return file.commit();
        }();
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error(), "disk full");
        EXPECT_EQ(read_text(target), "earlier");
        // A count of 1 means only the target exists, so no partly written file was left in the
        // folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()),
                  1);
        EXPECT_EQ(log.contains("system_io.discard"), c.discard_recorded);
    }
    CallLog log;
    FakeSystemIo io(log);
    log.set_failure("system_io.run_on_new_thread", "no threads");
    bool ran = false;
    // When run_on_new_thread fails, the job never runs and the scripted error is returned.
    EXPECT_EQ(io.run_on_new_thread(1 << 20, [&] { ran = true; }).error(), "no threads");
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace tavrinel::platform::fake
