// Hostile archives of 64 MiB (deep brackets, huge strings, the smallest clips): each is refused
// or read, and the process's resident memory never grows beyond three times the file while it
// is.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "history/archive_import.h"
#include "history/archive_test_support.h"
#include "store/store_test_support.h"

namespace tavrinel::history {
namespace {

namespace fs = std::filesystem;

#ifdef TAVRINEL_SANITIZED
// When the build defines TAVRINEL_SANITIZED, the cases still run, but the memory bound below is
// not checked.
constexpr bool kResidentSizeIsMeaningful = false;
#else
constexpr bool kResidentSizeIsMeaningful = true;
#endif

// 64 MiB, the size of each hostile file's repeated part.
constexpr std::uint64_t kSize = 64ull << 20;
// One complete clip in object form. tail appends it, so every archive that should import holds
// exactly one clip.
const std::string kClip =
    R"({"contentType":"text","textPreview":"a","rawDataBase64":"YQ==","isFavorite":false,)"
    R"("isLocked":false,"createdAt":"2026-01-01 09:00:00"})";

// Reads a line such as 'VmRSS:   1234 kB'. The prefix check needs the key followed by a colon at
// the start of the line. stoull skips the spaces and stops at ' kB', and the count is scaled to
// bytes. A missing key gives 0.
std::uint64_t status_bytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::stoull(line.substr(key.size() + 1)) * 1024;
    }
    return 0;
}

// Writes `prefix`, `count` copies of `unit`, then `suffix`, without holding the whole file.
void write_file(const fs::path& path, const std::string& prefix, const std::string& unit,
                std::uint64_t count, const std::string& suffix) {
    std::ofstream out(path, std::ios::binary);
    out << prefix;
    // A block holds as many whole units as fit in 64 KiB. Full blocks are written first, then the
    // remainder unit by unit. With unit '[' and count kSize, that is 1024 blocks and no remainder.
    std::string block;
    for (int i = 0; i < 65536 / static_cast<int>(unit.size()); ++i)
        block += unit;
    const std::uint64_t per_block = block.size() / unit.size();
    std::uint64_t left = count;
    for (; left >= per_block; left -= per_block)
        out << block;
    for (; left > 0; --left)
        out << unit;
    out << suffix;
}

struct Hostile {
    const char* name;
    std::function<void(const fs::path&)> write;
    // Empty when the archive imports.
    std::string error;
};

class ArchiveHostileTest : public test::ArchiveFixture {};

TEST_F(ArchiveHostileTest, RefusedOrReadWithinBoundedMemory) {
    // head opens an unknown member named extra, and tail follows its value with a clips array of
    // one clip, so only the value of extra is hostile.
    const std::string head = R"({"formatVersion":1,"exportedAt":"x","extra":)";
    const std::string tail = R"(,"clips":[)" + kClip + "]}";
    const std::vector<Hostile> cases = {
        {"brackets only", [&](const fs::path& p) { write_file(p, "", "[", kSize, ""); },
         "Invalid Tavrinel backup: invalid type: sequence, expected u32 at line 1 column 1"},
        {"brackets where a clip stands",
         [&](const fs::path& p) {
             write_file(p, R"({"formatVersion":1,"exportedAt":"x","clips":)", "[", kSize, "");
         },
         "Invalid Tavrinel backup: invalid type: sequence, expected a string at line 1 column "
         "46"},
        {"unclosed brackets in an unknown member",
         [&](const fs::path& p) { write_file(p, head, "[", kSize, ""); },
         "Invalid Tavrinel backup: recursion limit exceeded at line 1 column " +
             std::to_string(head.size() + 128)},
        {"deep brackets in an unknown member",
         [&](const fs::path& p) {
             // 32 MiB of opening brackets follow, then 32 MiB of closing ones in 512 chunks of
             // 65536. The expected column is still 128 characters past head, so the nesting limit
             // stops the parse long before the closing brackets.
             write_file(p, head, "[", kSize / 2, "");
             std::ofstream out(p, std::ios::binary | std::ios::app);
             for (std::uint64_t i = 0; i < kSize / 2 / 65536; ++i)
                 out << std::string(65536, ']');
             out << tail;
         },
         "Invalid Tavrinel backup: recursion limit exceeded at line 1 column " +
             std::to_string(head.size() + 128)},
        {"huge string in an unknown member",
         [&](const fs::path& p) { write_file(p, head + "\"", "x", kSize, "\"" + tail); }, ""},
        {"huge escaped preview",
         [&](const fs::path& p) {
             // kSize / 2 copies of the two-character escape make 64 MiB of text, which the parser
             // must turn into a 32 MiB preview.
             write_file(p,
                        R"({"formatVersion":1,"exportedAt":"x","clips":[{"contentType":"text",)"
                        R"("rawDataBase64":"YQ==","isFavorite":false,"isLocked":false,)"
                        R"("createdAt":"2026-01-01 09:00:00","textPreview":")",
                        "\\n", kSize / 2, "\"}]}");
         },
         ""},
        {"smallest clips, in the array form",
         [&](const fs::path& p) {
             // The nine-element array form with an empty content type. The copies fill about 64
             // MiB, and the import refuses the type '' and keeps no clip.
             const std::string clip = R"(["","","",null,true,true,"",null,null])";
             write_file(p, R"({"formatVersion":1,"exportedAt":"x","clips":[)", clip + ",",
                        kSize / (clip.size() + 1), clip + "]}");
         },
         "Backup file contains an unsupported clip type ''."},
        {"unterminated huge string",
         [&](const fs::path& p) { write_file(p, head + "\"", "x", kSize, ""); },
         "Invalid Tavrinel backup: EOF while parsing a string at line 1 column " +
             std::to_string(head.size() + 1 + kSize)},
    };
    for (const Hostile& hostile : cases) {
        SCOPED_TRACE(hostile.name);
        // Emptied each time, so a refused case can be checked for zero clips.
        test::run_sql(db_, "DELETE FROM clips");
        const fs::path path = folder_ / "hostile.json";
        hostile.write(path);
        const std::uint64_t size = fs::file_size(path);
        const std::uint64_t before = status_bytes("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";  // restarts the peak from now
        auto reply = run_archive_import(import_job(path));
        // Read right after the import, so the peak covers only this case.
        const std::uint64_t peak = status_bytes("VmHWM");
        if (hostile.error.empty()) {
            ASSERT_TRUE(reply.ok()) << reply.error();
            EXPECT_EQ(reply->total_clips, 1);
        } else {
            ASSERT_FALSE(reply.ok());
            EXPECT_EQ(reply.error(), hostile.error);
            EXPECT_EQ(test::query_one(db_, "SELECT COUNT(*) FROM clips"), "0");
        }
        if (kResidentSizeIsMeaningful) {
            // peak - min(peak, before) gives 0 instead of wrapping when the peak reads below the
            // earlier resident size. The growth must stay under three times the file's size.
            EXPECT_LT(peak - std::min(peak, before), size * 3) << "peak " << peak;
        }
        fs::remove(path);
    }
}

}  // namespace
}  // namespace tavrinel::history
