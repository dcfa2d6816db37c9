// Shared fixture of the capture core tests: a fake platform, a fresh clip database in a
// temporary folder, settings the test can change, and the lines the monitor would log.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "capture/clipboard_access.h"
#include "capture/clipboard_monitor.h"
#include "capture/clipboard_writes.h"
#include "common/image_codec.h"
#include "platform/fake/fake_platform.h"
#include "platform/linux/posix_system_io.h"
#include "store/clip_database.h"
#include "store/clip_queries.h"
#include "support/temp_folder.h"

namespace tavrinel::test {

// Poisons a Guarded value the only way it can be: a holder that leaves by an exception.
template <class G>
void poison(G& guarded) {
    try {
        auto held = guarded.lock();
        throw 1;
    } catch (int) {
    }
}

inline DecodedImage solid_image(std::uint32_t width, std::uint32_t height, std::uint8_t red) {
    DecodedImage image;
    image.width = width;
    image.height = height;
    image.layout = PixelLayout::kRgba;
    for (std::uint32_t i = 0; i < width * height; ++i) {
        image.pixels.insert(image.pixels.end(), {red, 20, 30, 255});
    }
    return image;
}

inline std::vector<std::uint8_t> png_of(const DecodedImage& image) {
    auto png = encode_png(image);
    EXPECT_TRUE(png.ok());
    return png.ok() ? *png : std::vector<std::uint8_t>{};
}

class CaptureFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        db_ = folder_ / "tavrinel.db";
        ASSERT_TRUE(store::init_clip_database(tavrinel::platform::native_system_io(), db_).ok());
        settings_.app_origin_tracking_enabled = true;
        settings_.auto_lock_sensitive_clips = true;
        settings_.clip_expiry_days = 7;
        settings_.clip_storage_limit = 200;
        platform::ForegroundApp editor;
        editor.executable_path = "/usr/bin/gedit";
        editor.display_name = "gedit";
        editor.icon = platform::RgbaImage{1, 1, {1, 2, 3, 255}};
        fake_.source_app.set_foreground_app(editor);
    }

    capture::ClipboardMonitorContext context() {
        capture::ClipboardMonitorContext context;
        context.app = &fake_.app;
        context.clipboard = &fake_.clipboard;
        context.source_app = &fake_.source_app;
        context.db_path = db_;
        context.clipboard_lock = clipboard_lock_;
        context.suppressed_hash = suppressed_;
        context.settings = [this]() -> Result<capture::CaptureSettings> {
            if (settings_poisoned_)
                return fail(kPoisonedLockMessage);
            return settings_;
        };
        context.default_settings = settings_;
        context.log_line = [this](std::string_view line) { lines_.emplace_back(line); };
        context.now = [this] { return now_; };
        return context;
    }

    capture::ClipboardAccess access() {
        return capture::ClipboardAccess{db_, &fake_.clipboard, clipboard_lock_.get(),
                                        suppressed_.get()};
    }

    capture::ClipboardMonitor& start_monitor() {
        monitor_ = std::make_unique<capture::ClipboardMonitor>(context());
        return *monitor_;
    }

    void copy_text(std::string text, std::optional<std::string> html = std::nullopt) {
        fake_.clipboard.set_content(
            platform::fake::FakeClipboardContent::of_text(std::move(text), std::move(html)));
    }
    void copy_image(std::vector<std::uint8_t> bytes,
                    platform::ClipboardImageFormat format = platform::ClipboardImageFormat::Png) {
        platform::fake::FakeClipboardContent content;
        content.image = platform::ClipboardImage{format, std::move(bytes)};
        fake_.clipboard.set_content(std::move(content));
    }

    std::vector<store::ClipListItem> rows() {
        auto list = store::list_clips(db_, store::ListClipsOptions{});
        EXPECT_TRUE(list.ok()) << list.error();
        return list.ok() ? *list : std::vector<store::ClipListItem>{};
    }
    std::size_t clip_added_count() { return fake_.app.emitted_named("clip-added").size(); }
    std::optional<std::string> suppressed_value() { return **suppressed_->lock(); }

    TempFolder folder_;
    std::filesystem::path db_;
    platform::fake::FakePlatform fake_;
    capture::SharedClipboard clipboard_lock_ = std::make_shared<capture::ClipboardLock>();
    capture::SharedSuppressedHash suppressed_ = std::make_shared<capture::SuppressedHashCell>();
    capture::CaptureSettings settings_;
    bool settings_poisoned_ = false;
    std::vector<std::string> lines_;
    std::chrono::steady_clock::time_point now_{};
    std::unique_ptr<capture::ClipboardMonitor> monitor_;
};

}  // namespace tavrinel::test
