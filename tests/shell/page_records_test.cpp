// The records the page reads, as the real commands reply them over a real SQLite file, held
// against the shared fixtures in tests/data/page_records/ that the page's record tests read too.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "common/image_codec.h"
#include "shell/command_test_fixture.h"
#include "store/clip_queries.h"
#include "store/clip_records.h"
#include "store/save_clip.h"

namespace tavrinel::shell::commands {
namespace {

using nlohmann::ordered_json;

// Values that differ from run to run; only their JSON type is held against the fixture.
const std::set<std::string> kVaryingKeys = {"databasePath", "imageDataUrl"};

ordered_json read_fixture(const std::string& name) {
    std::ifstream in(std::string(TAVRINEL_TEST_DATA_DIR) + "/page_records/" + name);
    EXPECT_TRUE(in.good()) << "missing fixture " << name;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ordered_json::parse(text, nullptr, false);
}

// The reply with each varying value replaced by the fixture's, once their types agree.
ordered_json with_fixture_varying_values(ordered_json reply, const ordered_json& fixture) {
    if (reply.is_array() && fixture.is_array() && reply.size() == fixture.size()) {
        for (std::size_t i = 0; i < reply.size(); ++i)
            reply[i] = with_fixture_varying_values(reply[i], fixture[i]);
        return reply;
    }
    if (!reply.is_object() || !fixture.is_object())
        return reply;
    for (auto& [key, value] : reply.items()) {
        if (kVaryingKeys.contains(key) && fixture.contains(key) &&
            fixture[key].type() == value.type())
            value = fixture[key];
    }
    return reply;
}

class PageRecordsTest : public CommandTest {
  protected:
    // The live settings as they are before start-up normalizes them.
    PageRecordsTest() : CommandTest({"Live clipboard monitor", "Imported 0 item(s).", 0}) {
        set_live_settings(settings::default_desktop_settings());
    }

    void save(store::CapturedClip clip) {
        auto saved = store::save_captured_clip(db_path_, clip, false);
        ASSERT_TRUE(saved.ok() && saved->has_value());
    }

    // Four clips, one of each kind the page shows: a text with its application, a link,
    // an image and a locked text.
    void save_sample_clips() {
        auto text = store::build_text_clip("Meeting notes for Friday", "text", std::nullopt,
                                           std::nullopt, std::string("2026-03-05 15:07:09"));
        ASSERT_TRUE(text.has_value());
        text->copied_from_app = "Notes";
        text->copied_from_app_icon = "data:image/png;base64,iVBORw0KGgo=";
        save(*text);

        auto link = store::build_text_clip("https://example.com/docs", "url", std::nullopt,
                                           std::nullopt, std::string("2026-03-05 14:55:02"));
        ASSERT_TRUE(link.has_value());
        save(*link);

        DecodedImage pixels;
        pixels.width = 2;
        pixels.height = 1;
        pixels.layout = PixelLayout::kRgba;
        pixels.pixels.assign(2 * 4, 200);
        auto image = store::build_image_clip(pixels, std::nullopt, "2026-03-05 13:40:10");
        ASSERT_TRUE(image.ok());
        image->allow_image_without_app = true;
        save(*image);

        auto secret = store::build_text_clip("hunter2", "text", std::nullopt, std::nullopt,
                                             std::string("2026-03-04 09:12:44"));
        ASSERT_TRUE(secret.has_value());
        secret->is_locked = true;
        save(*secret);
    }

    void expect_reply_matches(const std::string& command, const std::string& args,
                              const std::string& fixture_name) {
        SCOPED_TRACE(command + " " + args + " against " + fixture_name);
        auto outcome = fake_.app.invoke_and_wait(command, args);
        ASSERT_TRUE(outcome.ok) << outcome.payload;
        ordered_json fixture = read_fixture(fixture_name);
        ASSERT_FALSE(fixture.is_discarded()) << fixture_name << " is not JSON";
        ordered_json reply = ordered_json::parse(outcome.payload);
        EXPECT_EQ(with_fixture_varying_values(reply, fixture).dump(2), fixture.dump(2))
            << "the reply as it is now:\n"
            << reply.dump(2);
    }
};

TEST_F(PageRecordsTest, RepliesMatchTheSharedFixtures) {
    save_sample_clips();
    struct Case {
        const char* command;
        const char* args;
        const char* fixture;
    } cases[] = {
        {"list_clips", "{}", "list_clips.json"},
        {"get_clip_detail", R"({"id":1})", "clip_detail_text.json"},
        {"get_clip_detail", R"({"id":3})", "clip_detail_image.json"},
        {"get_clip_detail", R"({"id":4})", "clip_detail_locked.json"},
        {"get_backend_status", "{}", "backend_status.json"},
        {"get_desktop_settings", "{}", "desktop_settings.json"},
    };
    for (const Case& c : cases)
        expect_reply_matches(c.command, c.args, c.fixture);
}

TEST_F(PageRecordsTest, ACutDetailMatchesItsFixture) {
    // HTML over the panel's bound is withheld, which makes the detail a cut one.
    auto rich = store::build_text_clip(
        "Rich copy", "text",
        "<p>" + std::string(store::kPanelDetailBounds.html_bytes, 'x') + "</p>", std::nullopt,
        std::string("2026-03-05 12:00:00"));
    ASSERT_TRUE(rich.has_value());
    save(*rich);
    expect_reply_matches("get_clip_detail", R"({"id":1})", "clip_detail_cut.json");
}

}  // namespace
}  // namespace tavrinel::shell::commands
