// XTest keyboard input against a real X server: a peer window records what arrives.
// Characters outside the layout come through remapped spare keycodes, restored afterwards.
#include "platform/linux/x11_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "support/eventually.h"
#include "support/x11_session.h"

#include <X11/Xlib.h>
#undef Status

namespace tavrinel::platform::x11 {
namespace {

using test::kPatience;
using test::Peer;
using test::XSession;

struct Press {
    unsigned long keysym = 0;
    unsigned state = 0;
    long code_point = -1;
};

std::size_t count_empty_keycodes(const std::string& display_name) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr)
        return 0;
    int min_code = 0, max_code = 0, per_code = 0;
    XDisplayKeycodes(display, &min_code, &max_code);
    KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(min_code),
                                       max_code - min_code + 1, &per_code);
    std::size_t empty = 0;
    for (int code = 0; code <= max_code - min_code; ++code) {
        bool all_empty = true;
        for (int i = 0; i < per_code; ++i) {
            if (syms[code * per_code + i] != NoSymbol)
                all_empty = false;
        }
        if (all_empty)
            ++empty;
    }
    XFree(syms);
    XCloseDisplay(display);
    return empty;
}

Press parse_press(const std::string& line) {
    Press press;
    char cp[32] = {0};
    std::sscanf(line.c_str(), "press %lx %x %31s", &press.keysym, &press.state, cp);
    if (cp[0] != '-')
        press.code_point = std::strtol(cp, nullptr, 16);
    return press;
}

class X11KeyInputTest : public testing::Test {
  protected:
    void SetUp() override {
        auto session = XSession::start({.window_manager = true});
        ASSERT_TRUE(session.ok()) << "could not start Xvfb with openbox: " << session.error();
        session_ = std::move(session).value();
        auto recorder = session_->start_peer({TAVRINEL_KEY_RECORDER, "recorder"});
        ASSERT_TRUE(recorder.ok()) << recorder.error();
        recorder_.emplace(std::move(recorder).value());
        ASSERT_TRUE(recorder_->read_until("ready", kPatience));
        ASSERT_TRUE(recorder_->read_until("focus-in", kPatience));
        auto input = X11KeyInput::create(session_->display());
        ASSERT_TRUE(input.ok()) << input.error();
        input_ = std::move(input).value();
    }

    // The characters of the next `count` presses that type one.
    std::u32string read_typed(std::size_t count) {
        std::u32string typed;
        while (typed.size() < count) {
            auto line = recorder_->read_until("press", kPatience);
            if (!line)
                break;
            const Press press = parse_press(*line);
            if (press.code_point >= 0)
                typed.push_back(static_cast<char32_t>(press.code_point));
        }
        return typed;
    }

    std::unique_ptr<XSession> session_;
    std::optional<Peer> recorder_;
    std::unique_ptr<X11KeyInput> input_;
};

TEST_F(X11KeyInputTest, PasteShortcutArrivesAsControlV) {
    EXPECT_EQ(input_->send_paste_shortcut(), 4u);
    auto control = recorder_->read_until("press", kPatience);
    ASSERT_TRUE(control);
    EXPECT_EQ(parse_press(*control).keysym, 0xffe3u);  // Control_L
    auto v = recorder_->read_until("press", kPatience);
    ASSERT_TRUE(v);
    EXPECT_EQ(parse_press(*v).keysym, static_cast<unsigned long>('v'));
    EXPECT_NE(parse_press(*v).state & ControlMask, 0u);
}

TEST_F(X11KeyInputTest, TypesLayoutKeysWithShiftAndReturn) {
    const std::u16string units = u"aB\r1!";
    EXPECT_EQ(input_->type_units(units), 2 * units.size());
    EXPECT_EQ(read_typed(5), U"aB\r1!");
    EXPECT_FALSE(input_->has_remapped_keys());
}

TEST_F(X11KeyInputTest, TypesCharactersOutsideTheLayoutAndRestoresTheMapping) {
    // The emoji's surrogate pair is split across two batches.
    const std::u16string text = u"é ж 😀 жé";
    const std::size_t split = text.find(u'\xd83d') + 1;
    EXPECT_EQ(input_->type_units(text.substr(0, split)), 2 * split);
    EXPECT_EQ(input_->type_units(text.substr(split)), 2 * (text.size() - split));
    EXPECT_EQ(read_typed(8), U"é ж 😀 жé");

    // Idle typing gives the spare keycodes their empty mapping back.
    EXPECT_TRUE(test::eventually([&] { return !input_->has_remapped_keys(); }));
    Display* display = XOpenDisplay(session_->display().c_str());
    ASSERT_NE(display, nullptr);
    int min_code = 0, max_code = 0, per_code = 0;
    XDisplayKeycodes(display, &min_code, &max_code);
    KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(min_code),
                                       max_code - min_code + 1, &per_code);
    bool found_unicode_keysym = false;
    for (int i = 0; i < (max_code - min_code + 1) * per_code; ++i) {
        if ((syms[i] & 0xff000000) == 0x01000000)
            found_unicode_keysym = true;
        if (syms[i] == 0xe9)
            found_unicode_keysym = true;  // é is not in the test layout
    }
    XFree(syms);
    XCloseDisplay(display);
    EXPECT_FALSE(found_unicode_keysym);
}

TEST_F(X11KeyInputTest, TypesMoreDistinctCharactersThanSpareKeycodes) {
    // A few more distinct characters than there are empty keycodes: some are remapped again.
    // X gives no word of when a client has read a key event, so the characters that reuse a
    // keycode are typed only after the recorder has shown every earlier one; the mapping is
    // kept between the two batches however long the recorder takes.
    auto input = X11KeyInput::create(session_->display(), std::chrono::hours{1});
    ASSERT_TRUE(input.ok()) << input.error();
    input_ = std::move(input).value();
    const std::size_t spare = count_empty_keycodes(session_->display());
    ASSERT_GE(spare, 8u);
    std::u16string text;
    std::u32string expected;
    for (char32_t c = 0x410; c < 0x410 + spare + 4; ++c) {
        text.push_back(static_cast<char16_t>(c));
        expected.push_back(c);
    }
    text += text.substr(0, 3);
    expected += expected.substr(0, 3);

    const auto type = [&](std::size_t from, std::size_t to) {
        for (std::size_t start = from; start < to; start += 96) {
            const std::u16string batch = text.substr(start, std::min<std::size_t>(96, to - start));
            EXPECT_EQ(input_->type_units(batch), 2 * batch.size());
        }
    };
    type(0, spare);
    EXPECT_EQ(read_typed(spare), expected.substr(0, spare));
    ASSERT_TRUE(input_->has_remapped_keys());
    type(spare, text.size());
    EXPECT_EQ(read_typed(expected.size() - spare), expected.substr(spare));
}

}  // namespace
}  // namespace tavrinel::platform::x11
