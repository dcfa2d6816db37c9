// The store-backed read commands through the real command table and a real SQLite file:
// replies, argument texts, the poisoned capture-status lock, and the detail of huge clips.
#include "shell/commands/clip_read_commands.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "common/image_codec.h"
#include "shell/command_test_fixture.h"
#include "store/clip_records.h"
#include "store/save_clip.h"
#include "store/sqlite_db.h"

namespace tavrinel::shell::commands {
namespace {

// A detail of a huge clip has to cross to the page in one short step on the event loop.
constexpr std::size_t kBoundedReplyBytes = 1024 * 1024;
// The page shows this many UTF-16 code units of a text before "Load full preview".
constexpr std::size_t kPanelShownUnits = 15000;

// Characters of one, two, three and four bytes (the last two UTF-16 code units) and a line
// break: 11 bytes, 6 code units.
constexpr std::string_view kMixedPattern = "a\u00e9\u20ac\U0001F600\n";
// The units are 1 + 1 + 1 + 2 + 1, the emoji needing a surrogate pair.
constexpr std::size_t kMixedPatternUnits = 6;

// Returns repeats copies of the pattern; reserving first avoids regrowth for the 48 MiB text.
std::string mixed_text(std::size_t repeats) {
    std::string text;
    text.reserve(repeats * kMixedPattern.size());
    for (std::size_t i = 0; i < repeats; ++i)
        text += kMixedPattern;
    return text;
}

// Counts UTF-16 units by skipping continuation bytes and adding one per lead byte, or two when a
// four-byte lead starts a surrogate pair. The pattern gives 6.
std::size_t utf16_units(const std::string& text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2u : 1u;
    }
    return units;
}

class ClipReadCommandsTest : public CommandTest {
  protected:
    // The imported count is 3 so the status test can tell it from the default.
    ClipReadCommandsTest() : CommandTest({"Live clipboard monitor", "Imported 0 item(s).", 3}) {}

    // A text clip with a fixed time.
    std::int64_t save_text(const std::string& text) {
        auto clip = store::build_text_clip(text, "text", std::nullopt, std::nullopt,
                                           std::string("2024-05-01 10:00:00"));
        EXPECT_TRUE(clip.has_value());
        auto saved = store::save_captured_clip(db_path_, *clip, false);
        EXPECT_TRUE(saved.ok() && saved->has_value());
        return (*saved)->id;
    }

    // Stores the bytes as they are, as an image clip without a source application.
    std::int64_t insert_image(const std::vector<std::uint8_t>& png) {
        // The bytes are written straight through SQL, bypassing the image clip builders.
        // copied-from stays unset because that column is omitted.
        auto connection = store::sqlite::Connection::open(db_path_, SQLITE_OPEN_READWRITE);
        EXPECT_TRUE(connection.ok());
        auto insert = connection->prepare(
            "INSERT INTO clips (content_type, text_preview, raw_data, content_hash) "
            "VALUES ('image', 'Image', ?1, 'h')");
        EXPECT_TRUE(insert.ok());
        EXPECT_TRUE(insert->bind_blob(1, png).ok());
        EXPECT_TRUE(insert->run().ok());
        return connection->last_insert_rowid();
    }

    // Expects success and parses as ordered_json so tests can read fields in reply order.
    nlohmann::ordered_json call(const std::string& command, const std::string& args) {
        auto outcome = fake_.app.invoke_and_wait(command, args);
        EXPECT_TRUE(outcome.ok) << outcome.payload;
        return nlohmann::ordered_json::parse(outcome.payload);
    }
};

TEST_F(ClipReadCommandsTest, BackendStatusReportsCountAndCaptureStatusInOrder) {
    save_text("first");
    save_text("second");
    // An unknown argument key is ignored rather than rejected.
    auto outcome = fake_.app.invoke_and_wait("get_backend_status", R"({"unused":true})");
    ASSERT_TRUE(outcome.ok) << outcome.payload;
    nlohmann::ordered_json expected = {
        {"databasePath", db_path_.string()},        {"totalClips", 2},
        {"listenerMode", "Live clipboard monitor"}, {"pollIntervalMs", 450},
        {"historyStatus", "Imported 0 item(s)."},   {"importedHistoryItems", 3}};
    EXPECT_EQ(outcome.payload, expected.dump());
}

TEST_F(ClipReadCommandsTest, ListAndDetailComeFromTheStore) {
    save_text("alpha words");
    std::int64_t beta = save_text("beta words");

    auto all = call("list_clips", "{}");
    ASSERT_EQ(all.size(), 2u);
    // A null limit is accepted, and the search keeps only the matching clip.
    auto searched = call("list_clips", R"({"search":"beta","limit":null})");
    ASSERT_EQ(searched.size(), 1u);
    EXPECT_EQ(searched[0]["id"], beta);
    EXPECT_EQ(call("list_clips", R"({"limit":1})").size(), 1u);

    auto detail = call("get_clip_detail", "{\"id\":" + std::to_string(beta) + "}");
    EXPECT_EQ(detail["fullText"], "beta words");
}

TEST_F(ClipReadCommandsTest, HugeTextDetailIsCutWhileItsSizeAndWholeTextStayKnown) {
    // 48 MiB divided by 11 bytes gives 4575604 repeats, so the text is 50331644 bytes and 27453624
    // units.
    const std::string text = mixed_text(48u * 1024 * 1024 / kMixedPattern.size());
    const std::int64_t id = save_text(text);
    const std::string args = "{\"id\":" + std::to_string(id) + "}";

    auto outcome = fake_.app.invoke_and_wait("get_clip_detail", args);
    ASSERT_TRUE(outcome.ok) << outcome.payload.substr(0, 200);
    // The reply stays under 1 MiB, and fullText is a prefix of the real text long enough to fill
    // the panel's 15000 units. fullTextLength reports the whole length in units.
    EXPECT_LT(outcome.payload.size(), kBoundedReplyBytes);
    auto detail = nlohmann::ordered_json::parse(outcome.payload);
    EXPECT_EQ(detail["byteSize"], text.size());
    const std::string start = detail["fullText"].get<std::string>();
    EXPECT_EQ(text.compare(0, start.size(), start), 0);
    EXPECT_GT(utf16_units(start), kPanelShownUnits);
    EXPECT_EQ(detail["fullTextLength"], text.size() / kMixedPattern.size() * kMixedPatternUnits);

    // "Load full preview" asks for the whole text: the detail as it always was.
    auto whole = call("get_clip_detail", "{\"id\":" + std::to_string(id) + ",\"wholeText\":true}");
    EXPECT_EQ(whole["fullText"], text);
    EXPECT_EQ(whole["byteSize"], text.size());
    EXPECT_FALSE(whole.contains("fullTextLength"));
    EXPECT_EQ(whole.size(), 15u);
}

TEST_F(ClipReadCommandsTest, HundredMegapixelImageDetailGivesItsHeaderDimensions) {
    DecodedImage image;
    image.width = 10000;
    image.height = 10000;
    image.layout = PixelLayout::kGray;
    // 10000 by 10000 gray pixels make 100 million bytes. They are emptied once encoded, and only
    // the PNG bytes are stored.
    image.pixels.assign(std::size_t{image.width} * image.height, 0x80);
    auto png = encode_png(image);
    ASSERT_TRUE(png.ok()) << png.error();
    image.pixels = {};
    const std::int64_t id = insert_image(*png);

    auto outcome =
        fake_.app.invoke_and_wait("get_clip_detail", "{\"id\":" + std::to_string(id) + "}");
    ASSERT_TRUE(outcome.ok) << outcome.payload.substr(0, 200);
    // The whole data URL is in the reply, yet the reply must still stay under the 1 MiB bound.
    EXPECT_LT(outcome.payload.size(), kBoundedReplyBytes);
    auto detail = nlohmann::ordered_json::parse(outcome.payload);
    EXPECT_EQ(detail["imageWidth"], 10000);
    EXPECT_EQ(detail["imageHeight"], 10000);
    EXPECT_EQ(detail["byteSize"], png->size());
    EXPECT_EQ(detail["imageDataUrl"], store::png_data_url(*png));
}

TEST_F(ClipReadCommandsTest, DetailRunsAsAnAsyncTaskWithABlockingJob) {
    // Without the pool that it needs the call fails with that pool's error, so the detail
    // never runs on the event loop.
    const std::int64_t id = save_text("read off the event loop");
    const std::string args = "{\"id\":" + std::to_string(id) + "}";
    // Each pool is failed in turn and cleared again, so the last call must succeed.
    for (const char* pool : {"app.spawn_async", "app.spawn_blocking"}) {
        SCOPED_TRACE(pool);
        fake_.log.set_failure(pool, std::string(pool) + " is gone");
        auto outcome = fake_.app.invoke_and_wait("get_clip_detail", args);
        fake_.log.clear_failure(pool);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.payload, std::string(pool) + " is gone");
    }
    EXPECT_EQ(call("get_clip_detail", args)["fullText"], "read off the event loop");
}

// Only the start of each error text is fixed. A string id, a numeric wholeText, a negative limit
// and a numeric search are rejected, and command names are case-sensitive.
TEST_F(ClipReadCommandsTest, ArgumentErrorsNameTheKeyAndCommand) {
    struct Case {
        const char* command;
        const char* args;
        const char* prefix;
    } cases[] = {
        {"get_clip_detail", "{}", "command get_clip_detail missing required key id"},
        {"get_clip_detail", R"({"id":"7"})", "invalid args `id` for command `get_clip_detail`: "},
        {"get_clip_detail", R"({"id":1,"wholeText":1})",
         "invalid args `wholeText` for command `get_clip_detail`: "},
        {"list_clips", R"({"limit":-1})", "invalid args `limit` for command `list_clips`: "},
        {"list_clips", R"({"search":3})", "invalid args `search` for command `list_clips`: "},
        {"List_Clips", "{}", "Command List_Clips not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args);
        auto outcome = fake_.app.invoke_and_wait(c.command, c.args);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.payload.rfind(c.prefix, 0), 0u) << outcome.payload;
    }
}

TEST_F(ClipReadCommandsTest, PoisonedCaptureStatusFailsBackendStatus) {
    auto state = fake_.app.states().find<AppState>();
    // Throwing inside the block while the guard is held poisons the capture-status lock before the
    // status call.
    EXPECT_THROW(
        {
            auto held = state->capture_status.lock();
            ASSERT_TRUE(held.ok());
            throw std::runtime_error("failed while holding the status");
        },
        std::runtime_error);
    auto outcome = fake_.app.invoke_and_wait("get_backend_status", "{}");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.payload, "A shared application lock was poisoned.");
}

}  // namespace
}  // namespace tavrinel::shell::commands

namespace tavrinel::shell::commands {
namespace {

// "activate_clip" is served by the table and writes through the state's clipboard lock.
TEST_F(ClipReadCommandsTest, ActivateClipWritesTheStoredTextAndSuppressesIt) {
    std::int64_t id = save_text("restore me");
    auto outcome =
        fake_.app.invoke_and_wait("activate_clip", "{\"id\":" + std::to_string(id) + "}");
    ASSERT_TRUE(outcome.ok) << outcome.payload;
    // The payload is a JSON string, hence the quotes.
    EXPECT_EQ(outcome.payload, "\"Text copied back to the clipboard.\"");
    EXPECT_EQ(fake_.clipboard.content().text, "restore me");

    auto state = fake_.app.states().find<AppState>();
    ASSERT_TRUE(state);
    auto suppressed = state->suppressed_hash->lock();
    ASSERT_TRUE(suppressed.ok());
    // Activating the clip leaves a suppressed hash set in the shared state.
    EXPECT_TRUE((**suppressed).has_value());
}

TEST_F(ClipReadCommandsTest, ActivateClipArgumentAndStoreErrors) {
    auto missing = fake_.app.invoke_and_wait("activate_clip", "{}");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.payload, "command activate_clip missing required key id");
    // An unknown id passes the store's own "no rows" text through.
    auto unknown = fake_.app.invoke_and_wait("activate_clip", R"({"id":999})");
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.payload, "Query returned no rows");
}

}  // namespace
}  // namespace tavrinel::shell::commands
