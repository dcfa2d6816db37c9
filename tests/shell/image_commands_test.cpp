// The async image commands through the command table on the fake platform: the recognised text
// and its errors, data URLs of image clips and null for the rest, and both jobs kept off the
// main thread.
#include <gtest/gtest.h>

#include <atomic>

#include "common/image_codec.h"
#include "shell/command_test_fixture.h"
#include "store/clip_edits.h"
#include "store/clip_queries.h"

namespace tavrinel::shell::commands {
namespace {

// Answers like the fake and notes whether any call came on the main thread.
class ThreadNotingRecognizer : public platform::TextRecognizer {
  public:
    // Holds the app only to ask, on each call, which thread recognize runs on.
    explicit ThreadNotingRecognizer(platform::App& app) : app_(app) {}
    Result<std::string> recognize(std::span<const std::uint8_t> image) override {
        // on_main and bytes are atomic because recognize runs on a worker thread while the test
        // thread reads them.
        if (app_.is_main_thread())
            on_main = true;
        // The size of the bytes passed in, compared later with the stored image data.
        bytes = image.size();
        return std::string("Invoice 42");
    }
    std::atomic<bool> on_main{false};
    std::atomic<std::size_t> bytes{0};

  private:
    platform::App& app_;
};

class ImageCommandsTest : public CommandTest {
  protected:
    std::int64_t save_image() {
        // Three by two pixels with 24 bytes, four per pixel, each set to 128.
        DecodedImage image;
        image.width = 3;
        image.height = 2;
        image.pixels.assign(24, 128);
        auto clip = store::build_image_clip(image, std::nullopt, std::nullopt);
        EXPECT_TRUE(clip.ok());
        clip->copied_from_app = "Viewer";
        auto saved = store::save_captured_clip(db_path_, *clip, false);
        EXPECT_TRUE(saved.ok() && saved->has_value());
        return (*saved)->id;
    }
};

TEST_F(ImageCommandsTest, ExtractTextRepliesAndErrors) {
    const std::int64_t image = save_image();
    const std::int64_t text = save_text("not a picture");
    const std::int64_t locked_text = save_text("hidden words", true);

    // An empty recognized text is a successful empty reply, while a failure injected into
    // ocr.recognize gets the OCR failed: prefix. The failure is cleared before the next checks so
    // that they cannot hit it.
    fake_.text_recognizer.set_text("Hello there");
    EXPECT_EQ(reply("extract_text_from_image", {{"id", image}}), "Hello there");
    fake_.text_recognizer.set_text("");
    EXPECT_EQ(reply("extract_text_from_image", {{"id", image}}), "");
    fake_.log.set_failure("ocr.recognize", "engine broke");
    EXPECT_EQ(error("extract_text_from_image", {{"id", image}}), "OCR failed: engine broke");
    fake_.log.clear_failure("ocr.recognize");

    // A locked text clip gets the unlock text rather than Clip is not an image, and a missing id
    // passes the store's error through.
    EXPECT_EQ(error("extract_text_from_image", {{"id", text}}), "Clip is not an image");
    const std::string unlock_first = "Unlock this sensitive clip before copying or pasting it.";
    EXPECT_EQ(error("extract_text_from_image", {{"id", locked_text}}), unlock_first);
    EXPECT_EQ(error("extract_text_from_image", {{"id", 999}}), "Query returned no rows");
    EXPECT_EQ(error("extract_text_from_image", Json::object()),
              "command extract_text_from_image missing required key id");
}

TEST_F(ImageCommandsTest, LockedImageGivesTheUnlockTextAndNoDataUrl) {
    const std::int64_t image = save_image();
    // The lock is set in the store directly. For a locked image the data URL command answers null
    // instead of failing, and no recognition is logged.
    ASSERT_TRUE(store::set_clip_locked(db_path_, image, true).ok());
    EXPECT_EQ(error("extract_text_from_image", {{"id", image}}),
              "Unlock this sensitive clip before copying or pasting it.");
    EXPECT_TRUE(reply("get_clip_image_data_url", {{"id", image}}).is_null());
    EXPECT_TRUE(fake_.log.entries_named("ocr.recognize").empty());
}

TEST_F(ImageCommandsTest, DataUrlOfImagesOnlyAndTheStoresErrorForAMissingRow) {
    const std::int64_t image = save_image();
    const std::int64_t text = save_text("words");
    const auto stored = store::load_clip_by_id(db_path_, image);
    ASSERT_TRUE(stored.ok());
    // The reply must equal the store's own PNG data URL of the stored bytes; rfind with position 0
    // checks the prefix.
    const Json url = reply("get_clip_image_data_url", {{"id", image}});
    EXPECT_EQ(url, store::png_data_url(stored->raw_data));
    EXPECT_EQ(url.get<std::string>().rfind("data:image/png;base64,", 0), 0u);
    // A text clip gives null, while a missing row is an error.
    EXPECT_TRUE(reply("get_clip_image_data_url", {{"id", text}}).is_null());
    EXPECT_EQ(error("get_clip_image_data_url", {{"id", 999}}), "Query returned no rows");
}

TEST_F(ImageCommandsTest, RecognitionRunsOffTheMainThreadOnTheStoredBytes) {
    ThreadNotingRecognizer recognizer(fake_.app);
    // Copies the platform with only the text recognizer swapped, then points the handler at the
    // copy.
    platform::Platform noted = platform_;
    platform::Platform with_recognizer{
        noted.app,        noted.tray,           noted.shortcuts,
        noted.dialogs,    noted.opener,         noted.single_instance,
        noted.clipboard,  noted.desktop,        noted.keys,
        noted.source_app, noted.system_history, noted.consent,
        recognizer,       noted.autostart,      noted.packaged_startup,
        noted.random,     noted.sockets,        noted.system_io};
    // with_recognizer is a local captured by reference, so the wait_for_workers call at the end of
    // the test must run before it goes out of scope.
    fake_.app.set_invoke_handler([this, &with_recognizer](platform::InvokeRequest request) {
        dispatch_invoke(with_recognizer, table_, std::move(request));
    });
    const std::int64_t image = save_image();
    EXPECT_EQ(reply("extract_text_from_image", {{"id", image}}), "Invoice 42");
    // The flag stays false only if every recognize call came from a worker thread. The byte count
    // shows the recognizer received the stored raw data.
    EXPECT_FALSE(recognizer.on_main);
    EXPECT_EQ(recognizer.bytes, store::load_clip_by_id(db_path_, image)->raw_data.size());
    fake_.app.wait_for_workers();
}

}  // namespace
}  // namespace tavrinel::shell::commands
