// Tests of the embedded page files: the generated table against the folder it came from, the
// asset protocol's fallbacks and types, and damaged streams.
#include "app/web_asset_table.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/asset_protocol.h"
#include "app/fixture_web_assets.h"

namespace tavrinel::app {
namespace {

namespace fs = std::filesystem;

const fs::path kDist = fs::path(TAVRINEL_TEST_DATA_DIR) / "web_dist";

std::vector<unsigned char> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string as_text(const std::vector<unsigned char>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(WebAssetTableTest, EveryFileDecompressesToTheBytesOfTheFolder) {
    const WebAssetTable& table = fixture_web_assets();
    size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kDist)) {
        if (!entry.is_regular_file())
            continue;
        ++count;
        const std::string key = "/" + fs::relative(entry.path(), kDist).generic_string();
        auto file = table.get(key);
        ASSERT_TRUE(file.has_value()) << key;
        ASSERT_TRUE(file->ok()) << file->error();
        EXPECT_EQ(file->value(), read_bytes(entry.path())) << key;
    }
    EXPECT_EQ(table.files.entries.size(), count);
    EXPECT_FALSE(table.get("/missing.js").has_value());
    EXPECT_FALSE(table.get("index.html").has_value());
}

TEST(WebAssetTableTest, StreamsUseA22BitWindow) {
    // The first bits of a Brotli stream give the window: "1" then (lgwin - 17) in three bits.
    for (const auto& entry : fixture_web_assets().files.entries) {
        ASSERT_FALSE(entry.value.empty());
        EXPECT_EQ(entry.value[0] & 0x0f, 0x0b) << entry.key;
    }
}

TEST(WebAssetTableTest, ScriptHashIsTheDigestOfTheModuleBundle) {
    const std::vector<unsigned char> script = read_bytes(kDist / "assets" / "index-fixture.js");
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(script.data(), script.size(), digest, &size, EVP_sha256(), nullptr);
    unsigned char base64[64];
    const int length = EVP_EncodeBlock(base64, digest, static_cast<int>(size));
    const std::string expected =
        "'sha256-" +
        std::string(reinterpret_cast<char*>(base64), static_cast<std::size_t>(length)) + "'";

    const WebAssetTable& table = fixture_web_assets();
    ASSERT_EQ(table.script_hashes.size(), 1u);
    EXPECT_EQ(table.script_hashes[0], expected);
    EXPECT_EQ(table.script_hashes[0].size(), 53u);
    EXPECT_TRUE(table.page_hashes.entries.empty());
    EXPECT_TRUE(table.page_hashes.displacements.empty());
}

TEST(AssetProtocolTest, PathsOutsideTheTableAreAnsweredWithTheShell) {
    const std::string shell = as_text(read_bytes(kDist / "index.html"));
    for (const char* path :
         {"", "/", "/index.html", "/history", "/settings/general", "/assets", "/no/such/file.js"}) {
        auto served = serve_asset(fixture_web_assets(), path);
        ASSERT_TRUE(served.ok()) << path << ": " << served.error();
        EXPECT_EQ(as_text(served->body), shell) << path;
        EXPECT_EQ(served->mime_type, "text/html") << path;
    }
}

TEST(AssetProtocolTest, FilesAreServedWithTheTypeOfTheirExtension) {
    struct Case {
        const char* path;
        const char* type;
    };
    const Case cases[] = {
        {"/assets/index-fixture.js", "text/javascript"},
        {"/assets/index-fixture.css", "text/css"},
        {"/favicon.svg", "image/svg+xml"},
        {"/logo.svg", "image/svg+xml"},
    };
    for (const Case& c : cases) {
        auto served = serve_asset(fixture_web_assets(), c.path);
        ASSERT_TRUE(served.ok()) << served.error();
        EXPECT_EQ(served->mime_type, c.type);
        EXPECT_EQ(served->body, read_bytes(kDist / std::string(c.path).substr(1)));
    }
}

TEST(AssetProtocolTest, MimeTypes) {
    EXPECT_EQ(mime_type_for_path("/a/b.html"), "text/html");
    EXPECT_EQ(mime_type_for_path("/a/b.mjs"), "text/javascript");
    EXPECT_EQ(mime_type_for_path("/a/b.png"), "image/png");
    EXPECT_EQ(mime_type_for_path("/a/b.woff2"), "font/woff2");
    EXPECT_EQ(mime_type_for_path("/a.b/c"), "application/octet-stream");
    EXPECT_EQ(mime_type_for_path("/README"), "application/octet-stream");
}

std::vector<unsigned char> compress(const std::string& text) {
    size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
    std::vector<unsigned char> out(size);
    EXPECT_TRUE(BrotliEncoderCompress(11, 22, BROTLI_MODE_GENERIC, text.size(),
                                      reinterpret_cast<const uint8_t*>(text.data()), &size,
                                      out.data()));
    out.resize(size);
    return out;
}

// A one-entry table (any displacement puts its key into slot 0).
struct SingleFileTable {
    explicit SingleFileTable(std::string key, std::vector<unsigned char> stream)
        : key_text(std::move(key)), bytes(std::move(stream)) {
        entry[0] = {key_text, bytes};
        table.files = {1, displacement, entry};
    }
    std::string key_text;
    std::vector<unsigned char> bytes;
    PhfDisplacement displacement[1] = {{0, 0}};
    PerfectHashMap<AssetBytes>::Entry entry[1];
    WebAssetTable table;
};

TEST(AssetProtocolTest, MissingShellFailsWithAssetNotFound) {
    const SingleFileTable only_css("/style.css", compress("body{}"));
    auto served = serve_asset(only_css.table, "/elsewhere");
    ASSERT_FALSE(served.ok());
    EXPECT_EQ(served.error(), "asset not found: /elsewhere");
    EXPECT_EQ(serve_asset(WebAssetTable{}, "").error(), "asset not found: ");
    EXPECT_TRUE(serve_asset(only_css.table, "/style.css").ok());
}

TEST(AssetProtocolTest, DamagedStreamFailsOnlyThatRequest) {
    std::vector<unsigned char> damaged = compress(std::string(5000, 'x') + "tail");
    damaged.resize(damaged.size() / 2);
    const SingleFileTable truncated("/index.html", damaged);
    auto served = serve_asset(truncated.table, "/");
    ASSERT_FALSE(served.ok());
    EXPECT_FALSE(served.error().empty());

    const SingleFileTable garbage("/index.html", {0xff, 0xff, 0xff, 0xff, 0x00, 0x13});
    EXPECT_FALSE(serve_asset(garbage.table, "/index.html").ok());
    // The generated table is unaffected and still serves.
    EXPECT_TRUE(serve_asset(fixture_web_assets(), "/").ok());
}

TEST(WebAssetTableTest, LargeFilesRoundTripThroughSmallBuffers) {
    std::string text;
    for (int i = 0; i < 40000; ++i)
        text += "line " + std::to_string(i * 7919 % 10007) + "\n";
    auto decoded = brotli_decompress(compress(text));
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(as_text(*decoded), text);
}

}  // namespace
}  // namespace tavrinel::app
