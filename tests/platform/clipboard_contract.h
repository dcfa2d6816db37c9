// The contract of platform::Clipboard as one typed suite, instantiated for every backend (the
// fake and X11), so that the fake the core tests run on cannot drift from the real clipboard.
//
// A backend B gives the suite the clipboard and the world around it:
//   static Result<std::unique_ptr<B>> start();
//   platform::Clipboard& clipboard();
//   // Another program copies `content`; returns once the clipboard has counted the change.
//   Status copy_elsewhere(const ClipboardContent& content);
//   // Another program takes the clipboard and answers no request; returns once counted.
//   Status occupy_elsewhere();
// A count does not say whose change it was, so a test waits for its own change to be counted
// before another program's: a late count of its own would end that wait too soon.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"
#include "platform/api/clipboard.h"
#include "support/eventually.h"

namespace tavrinel::test {

// What the clipboard holds in each format the api reads; none where a format is absent.
struct ClipboardContent {
    std::optional<std::string> text = std::nullopt;
    std::optional<std::string> html = std::nullopt;
    std::optional<platform::ClipboardImage> image = std::nullopt;
    // The password managers' hint offered beside the content.
    std::optional<std::string> privacy_hint = std::nullopt;
};

inline std::vector<std::uint8_t> random_bytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(generator() & 0xff);
    return bytes;
}

template <class Backend>
class ClipboardContract : public ::testing::Test {
  protected:
    void SetUp() override {
        auto started = Backend::start();
        ASSERT_TRUE(started.ok()) << started.error();
        backend_ = std::move(started).value();
    }

    platform::Clipboard& clipboard() { return backend_->clipboard(); }

    // True once the counter differs from `before`.
    bool counter_moved_from(std::uint32_t before) {
        return clipboard().wait_for_change(before, kPatience) != before;
    }

    // Reads every format and compares each with `expected`.
    void expect_content(const ClipboardContent& expected) {
        expect_text(clipboard().read_text(), expected.text, "text");
        expect_text(clipboard().read_html(), expected.html, "html");
        expect_text(clipboard().read_privacy_hint(), expected.privacy_hint, "privacy hint");
        const auto image = clipboard().read_image();
        if (!expected.image) {
            EXPECT_EQ(image.status, platform::ClipboardReadStatus::Absent) << "image";
            return;
        }
        ASSERT_EQ(image.status, platform::ClipboardReadStatus::Ok) << "image " << image.error;
        EXPECT_EQ(image.value.format, expected.image->format);
        EXPECT_TRUE(image.value.bytes == expected.image->bytes)
            << image.value.bytes.size() << " bytes read, " << expected.image->bytes.size()
            << " offered";
    }

    std::unique_ptr<Backend> backend_;

  private:
    static void expect_text(const platform::ClipboardRead<std::string>& read,
                            const std::optional<std::string>& expected, const char* format) {
        if (!expected) {
            EXPECT_EQ(read.status, platform::ClipboardReadStatus::Absent) << format;
            return;
        }
        ASSERT_EQ(read.status, platform::ClipboardReadStatus::Ok) << format << " " << read.error;
        EXPECT_TRUE(read.value == *expected) << format << ": " << read.value.size()
                                             << " bytes read, " << expected->size() << " offered";
    }
};

TYPED_TEST_SUITE_P(ClipboardContract);

TYPED_TEST_P(ClipboardContract, FreshClipboardCountsAndHoldsNothing) {
    EXPECT_NE(this->clipboard().sequence_number(), 0u);
    this->expect_content({});
}

TYPED_TEST_P(ClipboardContract, WrittenTextReadsBackAsOfferedAndAlone) {
    std::string large(3 * 1024 * 1024, 'x');
    for (std::size_t i = 0; i < large.size(); i += 997)
        large[i] = static_cast<char>('a' + i % 26);
    const char unchecked[] = "kept\0after NUL, and \xFF\xFE not UTF-8";
    const std::string cases[] = {
        "plain words",
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
        std::string(unchecked, sizeof unchecked - 1),
        "",
        large,
    };
    // A text handed over offers the same bytes as one lent.
    using Write = Status (*)(platform::Clipboard&, const std::string&);
    const std::pair<const char*, Write> writes[] = {
        {"lent", [](platform::Clipboard& c, const std::string& t) { return c.write_text(t); }},
        {"handed over",
         [](platform::Clipboard& c, const std::string& t) { return c.write_text_owned(t); }},
    };
    for (const auto& [how, write] : writes) {
        for (const std::string& text : cases) {
            SCOPED_TRACE(std::string(how) + ": " + text.substr(0, 40));
            const std::uint32_t before = this->clipboard().sequence_number();
            ASSERT_TRUE(write(this->clipboard(), text).ok());
            EXPECT_TRUE(this->counter_moved_from(before));
            this->expect_content({.text = text});
        }
    }
}

TYPED_TEST_P(ClipboardContract, TextWithHtmlReadsBackAsBoth) {
    const std::uint32_t before = this->clipboard().sequence_number();
    ASSERT_TRUE(this->clipboard().write_text_and_html("bold move", "<b>bold</b> move").ok());
    EXPECT_TRUE(this->counter_moved_from(before));
    this->expect_content({.text = "bold move", .html = "<b>bold</b> move"});
}

TYPED_TEST_P(ClipboardContract, WrittenImageReadsBackAsPngBytes) {
    // The bytes are offered as they are: the clipboard neither checks nor decodes them.
    const std::vector<std::uint8_t> cases[] = {random_bytes(4096, 3),
                                               random_bytes(2 * 1024 * 1024, 5)};
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        const std::uint32_t before = this->clipboard().sequence_number();
        ASSERT_TRUE(this->clipboard().write_image(platform::PngImage{4, 2, bytes}).ok());
        EXPECT_TRUE(this->counter_moved_from(before));
        this->expect_content(
            {.image = platform::ClipboardImage{platform::ClipboardImageFormat::Png, bytes}});
    }
}

TYPED_TEST_P(ClipboardContract, EachWriteReplacesTheWholeContent) {
    ASSERT_TRUE(this->clipboard().write_text_and_html("first", "<i>first</i>").ok());
    const std::vector<std::uint8_t> png = random_bytes(512, 9);
    ASSERT_TRUE(this->clipboard().write_image(platform::PngImage{1, 1, png}).ok());
    this->expect_content(
        {.image = platform::ClipboardImage{platform::ClipboardImageFormat::Png, png}});
    ASSERT_TRUE(this->clipboard().write_text("last").ok());
    this->expect_content({.text = "last"});
}

TYPED_TEST_P(ClipboardContract, ClearEmptiesTheClipboardWhoeverFilledIt) {
    std::uint32_t before = this->clipboard().sequence_number();
    ASSERT_TRUE(this->clipboard().write_text_and_html("ours", "<b>ours</b>").ok());
    ASSERT_TRUE(this->counter_moved_from(before));
    before = this->clipboard().sequence_number();
    ASSERT_TRUE(this->clipboard().clear().ok());
    EXPECT_TRUE(this->counter_moved_from(before));
    this->expect_content({});

    ASSERT_TRUE(this->backend_->copy_elsewhere({.text = "theirs"}).ok());
    before = this->clipboard().sequence_number();
    ASSERT_TRUE(this->clipboard().clear().ok());
    EXPECT_TRUE(this->counter_moved_from(before));
    this->expect_content({});
}

TYPED_TEST_P(ClipboardContract, AnotherProgramsCopyReadsInEachFormat) {
    using platform::ClipboardImage;
    using platform::ClipboardImageFormat;
    const std::vector<std::uint8_t> image = random_bytes(4096, 7);
    const ClipboardContent cases[] = {
        {.text = "h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93"},
        {.text = "plain words", .html = "<b>plain</b> words"},
        {.text = "a copied password", .privacy_hint = "secret"},
        {.text = "a copied user name", .privacy_hint = "public"},
        {.image = ClipboardImage{ClipboardImageFormat::Png, image}},
        {.image = ClipboardImage{ClipboardImageFormat::Bmp, image}},
    };
    for (const ClipboardContent& content : cases) {
        SCOPED_TRACE(content.text.value_or("an image"));
        const std::uint32_t before = this->clipboard().sequence_number();
        ASSERT_TRUE(this->backend_->copy_elsewhere(content).ok());
        const std::uint32_t now = this->clipboard().sequence_number();
        EXPECT_NE(now, before);
        // A change already seen ends a wait at once.
        EXPECT_EQ(this->clipboard().wait_for_change(before, kPatience), now);
        this->expect_content(content);
    }
}

TYPED_TEST_P(ClipboardContract, AnotherProgramsCopyReplacesOurWrite) {
    const std::uint32_t before = this->clipboard().sequence_number();
    ASSERT_TRUE(this->clipboard().write_text_and_html("ours", "<b>ours</b>").ok());
    ASSERT_TRUE(this->counter_moved_from(before));
    ASSERT_TRUE(this->backend_->copy_elsewhere({.text = "theirs"}).ok());
    this->expect_content({.text = "theirs"});
}

TYPED_TEST_P(ClipboardContract, BusyOwnerIsOccupiedUntilAWriteTakesOver) {
    ASSERT_TRUE(this->backend_->occupy_elsewhere().ok());
    EXPECT_EQ(this->clipboard().read_text().status, platform::ClipboardReadStatus::Occupied);
    EXPECT_EQ(this->clipboard().read_html().status, platform::ClipboardReadStatus::Occupied);
    EXPECT_EQ(this->clipboard().read_image().status, platform::ClipboardReadStatus::Occupied);
    EXPECT_EQ(this->clipboard().read_privacy_hint().status,
              platform::ClipboardReadStatus::Occupied);

    // Writing makes the program the owner, which answers.
    const std::uint32_t before = this->clipboard().sequence_number();
    ASSERT_TRUE(this->clipboard().write_text("ours").ok());
    EXPECT_TRUE(this->counter_moved_from(before));
    this->expect_content({.text = "ours"});
}

REGISTER_TYPED_TEST_SUITE_P(ClipboardContract, FreshClipboardCountsAndHoldsNothing,
                            WrittenTextReadsBackAsOfferedAndAlone, TextWithHtmlReadsBackAsBoth,
                            WrittenImageReadsBackAsPngBytes, EachWriteReplacesTheWholeContent,
                            ClearEmptiesTheClipboardWhoeverFilledIt,
                            AnotherProgramsCopyReadsInEachFormat,
                            AnotherProgramsCopyReplacesOurWrite,
                            BusyOwnerIsOccupiedUntilAWriteTakesOver);

}  // namespace tavrinel::test
