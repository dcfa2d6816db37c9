// The commands over the Linux backend's system services, in place of the fakes': real
// Tesseract on an image with known words, the consent check that has no device here, and the
// system clipboard history that Linux does not have.
#include <gtest/gtest.h>

#include "capture/text_recognition.h"
#include "common/image_codec.h"
#include "platform/linux/linux_system_services.h"
#include "platform/linux/tesseract_text_recognizer.h"
#include "protect/master_password.h"
#include "shell/command_test_fixture.h"
#include "store/clip_queries.h"
#include "support/temp_folder.h"
#include "support/text_image.h"

namespace tavrinel::shell::commands {
namespace {

// Commands run against linux_platform_, which keeps the fakes for everything except clipboard
// history, consent and text recognition.
class LinuxServicesCommandsTest : public CommandTest {
  protected:
    LinuxServicesCommandsTest() {
        // Replaces the handler that the CommandTest constructor installed, so every call goes
        // through linux_platform_.
        fake_.app.set_invoke_handler([this](platform::InvokeRequest request) {
            dispatch_invoke(linux_platform_, table_, std::move(request));
        });
    }

    std::int64_t save_png(const std::vector<std::uint8_t>& png, bool locked = false) {
        // The PNG is decoded first because image clips are built from decoded pixels.
        auto decoded = decode_image(png);
        EXPECT_TRUE(decoded.ok());
        auto clip = store::build_image_clip(*decoded, std::nullopt, std::nullopt);
        EXPECT_TRUE(clip.ok());
        clip->copied_from_app = "Screenshot";
        clip->is_locked = locked;
        auto saved = store::save_captured_clip(db_path_, *clip, false);
        EXPECT_TRUE(saved.ok() && saved->has_value());
        return (*saved)->id;
    }

    // These three are declared before linux_platform_, which is built from them, so they are
    // constructed before it and destroyed after it.
    platform::linux_host::NoSystemClipboardHistory no_history_;
    platform::linux_host::NoConsentVerifier no_consent_;
    // English whatever this process's locale, so that the words below are read the same
    // everywhere.
    platform::linux_host::TesseractTextRecognizer tesseract_{
        {.lang = "en_US.UTF-8"}, platform::linux_host::default_model_folder()};
    platform::Platform linux_platform_{
        platform_.app,        platform_.tray,      platform_.shortcuts,
        platform_.dialogs,    platform_.opener,    platform_.single_instance,
        platform_.clipboard,  platform_.desktop,   platform_.keys,
        platform_.source_app, no_history_,         no_consent_,
        tesseract_,           platform_.autostart, platform_.packaged_startup,
        platform_.random,     platform_.sockets,   platform_.system_io};
};

TEST_F(LinuxServicesCommandsTest, TesseractReadsTheWordsDrawnIntoAnImage) {
    // Small, so that recognition stays short on a busy machine.
    const std::int64_t id = save_png(test::text_png(360, 80, {"quick brown fox"}, 32));
    const std::string text = reply("extract_text_from_image", {{"id", id}});
    // Each word is looked for anywhere in the result, so spacing, line breaks and extra characters
    // from recognition do not fail the test.
    for (const char* word : {"quick", "brown", "fox"})
        EXPECT_NE(text.find(word), std::string::npos) << word << " not in: " << text;
}

// No installed model reads the user's languages: the job fails with the engine's text.
TEST_F(LinuxServicesCommandsTest, NoModelForTheUsersLanguagesFailsTheJob) {
    const std::int64_t id = save_png(test::text_png(360, 80, {"quick brown fox"}, 32));
    test::TempFolder empty;
    // A recognizer over an empty model folder, run through run_ocr_job directly instead of the
    // command; the language given at construction appears in the error text.
    platform::linux_host::TesseractTextRecognizer recognizer({.lang = "en_US.UTF-8"}, empty.path());
    auto text = capture::run_ocr_job(recognizer, db_path_, id);
    ASSERT_FALSE(text.ok()) << *text;
    EXPECT_EQ(text.error(),
              "OCR failed: No text recognition model is installed for your languages "
              "(en_US.UTF-8).");
}

TEST_F(LinuxServicesCommandsTest, TesseractOnAnImageWithoutTextGivesAnEmptyString) {
    // An image with no words drawn in it recognizes as an empty string, which counts as success.
    const std::int64_t id = save_png(test::text_png(300, 120, {}, 20));
    EXPECT_EQ(reply("extract_text_from_image", {{"id", id}}), "");
}

TEST_F(LinuxServicesCommandsTest, TesseractIsNeverReachedForTextOrLockedClips) {
    const std::int64_t text = save_text("plain words");
    // The locked image has a word drawn in it, yet the unlock text comes back, so the lock decides
    // before any recognition.
    const std::int64_t locked = save_png(test::text_png(300, 120, {"Secret"}, 30), true);
    EXPECT_EQ(error("extract_text_from_image", {{"id", text}}), "Clip is not an image");
    EXPECT_EQ(error("extract_text_from_image", {{"id", locked}}),
              "Unlock this sensitive clip before copying or pasting it.");
}

TEST_F(LinuxServicesCommandsTest, UndecodableBytesFailWithTheOcrPrefix) {
    // The recognizer's own decode error is returned without the OCR failed: prefix seen in the
    // job's errors.
    platform::linux_host::TesseractTextRecognizer recognizer;
    const std::vector<std::uint8_t> junk = {1, 2, 3, 4, 5};
    auto text = recognizer.recognize(junk);
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error(), "The image could not be decoded.");
}

TEST_F(LinuxServicesCommandsTest, NoConsentDeviceHere) {
    // The availability reply comes from NoConsentVerifier before any settings change.
    EXPECT_EQ(
        reply("check_biometric_availability"),
        (Json{{"available", false}, {"reason", "Windows Hello is not set up on this device."}}));

    // A hash and the biometric switch are stored so that the unlock preconditions pass and the
    // verifier itself is what fails. The clip stays locked.
    auto current = current_desktop_settings(platform_);
    ASSERT_TRUE(current.ok());
    current->master_password_hash = *protect::hash_master_password("secret words");
    current->windows_biometric_enabled = true;
    ASSERT_TRUE(store_desktop_settings(platform_, *current).ok());
    const std::int64_t id = save_text("locked words", true);
    EXPECT_EQ(error("unlock_clip_biometric", {{"id", id}}),
              "Windows Hello verification was cancelled or failed.");
    EXPECT_EQ(error("unlock_clips_biometric", {{"ids", {id}}}),
              "Windows Hello verification was cancelled or failed.");
    EXPECT_TRUE(store::load_clip_by_id(db_path_, id)->is_locked);
}

TEST_F(LinuxServicesCommandsTest, NoSystemClipboardHistoryHere) {
    // With no system history the refresh imports nothing; totalClips is 0 because no clip has been
    // saved yet, and the listener mode set by the fixture is kept.
    EXPECT_EQ(reply("refresh_windows_history"),
              (Json{{"importedCount", 0},
                    {"historyStatus",
                     "Windows clipboard history is disabled. Turn on Clipboard history in Windows "
                     "Settings to import older items."},
                    {"totalClips", 0}}));
    EXPECT_EQ(capture_status().listener_mode, "Live clipboard monitor");

    // A clip that names a history item is written from its stored copy.
    auto clip = store::build_clipboard_text_clip("from the history", std::nullopt);
    // source_id links the clip to a system history item that this backend does not have, yet
    // activation still writes the stored text to the fake clipboard.
    clip->source_id = "item-1";
    const std::int64_t id = (*store::save_captured_clip(db_path_, *clip, false))->id;
    EXPECT_EQ(reply("activate_clip", {{"id", id}}), "Text copied back to the clipboard.");
    EXPECT_EQ(fake_.clipboard.content().text, "from the history");

    // Clearing the history succeeds without a system history behind it.
    EXPECT_EQ(reply("clear_clip_history"),
              "Tavrinel history was cleared and the current clipboard was reset.");
}

}  // namespace
}  // namespace tavrinel::shell::commands
