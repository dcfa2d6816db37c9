// The program's own embedded page against the folder it was generated from: every file comes
// back byte for byte, and the shell answers the root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/asset_protocol.h"
#include "app/embedded_web_assets.h"

namespace tavrinel::app {
namespace {

namespace fs = std::filesystem;

std::vector<unsigned char> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedPageTest, EveryFileMatchesTheBuiltPage) {
    const fs::path dist = TAVRINEL_EMBEDDED_DIST;
    const WebAssetTable& table = embedded_web_assets();
    size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dist)) {
        if (!entry.is_regular_file())
            continue;
        ++count;
        const std::string key = "/" + fs::relative(entry.path(), dist).generic_string();
        auto file = table.get(key);
        ASSERT_TRUE(file.has_value()) << key;
        ASSERT_TRUE(file->ok()) << file->error();
        EXPECT_EQ(file->value(), read_bytes(entry.path())) << key;
    }
    EXPECT_EQ(table.files.entries.size(), count);
    ASSERT_EQ(table.script_hashes.size(), 1u);
    auto root = serve_asset(table, "/");
    ASSERT_TRUE(root.ok()) << root.error();
    EXPECT_EQ(root->body, read_bytes(dist / "index.html"));
}

}  // namespace
}  // namespace tavrinel::app
