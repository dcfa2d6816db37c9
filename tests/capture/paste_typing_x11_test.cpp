// Direct typing into real X clients: the paste worker with the X11 desktop and XTest keyboard
// types texts of several scripts into a Tk text area, a GTK entry and an xterm under openbox.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/paste/paste_job.h"
#include "platform/fake/fake_platform.h"
#include "platform/linux/x11_desktop.h"
#include "platform/linux/x11_input.h"
#include "support/eventually.h"
#include "support/temp_folder.h"
#include "support/x11_session.h"

namespace tavrinel::capture::paste {
namespace {

using test::eventually;
using test::kPatience;
using test::Peer;
using test::XSession;

constexpr int kTries = 4;

enum class FieldKind { kTk, kGtk, kXterm };

std::string kind_name(FieldKind kind) {
    switch (kind) {
        case FieldKind::kTk:
            return "Tk";
        case FieldKind::kGtk:
            return "Gtk";
        case FieldKind::kXterm:
            return "Xterm";
    }
    return "";
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each text ends with a key of the layout, so its arrival shows that the keys before it have
// been handled.
constexpr char kEnd = '.';

// Every distinct character of the text gets a keycode of its own: more of them than the spare
// keycodes of the server.
std::string many_distinct_characters(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const char32_t c = 0x4e00 + static_cast<char32_t>(i * 7);
        text += static_cast<char>(0xe0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (c & 0x3f));
    }
    return text + kEnd;
}

// One text field of the toolkit under test, and what it holds now.
class Field {
  public:
    Field(const XSession& session, FieldKind kind, const std::filesystem::path& folder)
        : kind_(kind), output_(folder / "xterm-input") {
        std::vector<std::string> argv;
        switch (kind) {
            case FieldKind::kTk:
                argv = {TAVRINEL_PYTHON, TAVRINEL_TK_TEXT_TARGET};
                break;
            case FieldKind::kGtk:
                argv = {TAVRINEL_GTK_TEXT_FIELD, "gtk-field"};
                break;
            case FieldKind::kXterm:
                // Raw input, no echo: the bytes the terminal sends, as typed.
                argv = {"env",
                        "LC_ALL=C.UTF-8",
                        "xterm",
                        "-u8",
                        "-e",
                        "sh",
                        "-c",
                        "stty raw -echo && echo ready && exec cat > \"$0\"",
                        output_.string()};
                break;
        }
        auto started = session.start_peer(argv);
        if (started.ok())
            peer_.emplace(std::move(started).value());
    }

    bool started() const { return peer_.has_value(); }

    // Waits until the field holds `count` end marks, and gives its content.
    std::string content_after(std::size_t count) {
        eventually([&] {
            refresh();
            return static_cast<std::size_t>(std::count(content_.begin(), content_.end(), kEnd)) >=
                   count;
        });
        return content_;
    }

  private:
    void refresh() {
        if (kind_ == FieldKind::kXterm) {
            content_ = read_file(output_);
            return;
        }
        // The peers print their whole content after every change.
        while (auto line = peer_->read_line(std::chrono::milliseconds(50))) {
            if (line->rfind("text ", 0) != 0)
                continue;
            const std::string value = line->substr(5);
            content_ =
                kind_ == FieldKind::kTk ? nlohmann::json::parse(value).get<std::string>() : value;
        }
    }

    FieldKind kind_;
    std::filesystem::path output_;
    std::optional<Peer> peer_;
    std::string content_;
};

class PasteTypingX11Test : public testing::TestWithParam<FieldKind> {
  protected:
    void SetUp() override {
        auto session = XSession::start({.window_manager = true});
        ASSERT_TRUE(session.ok()) << session.error();
        session_ = std::move(session).value();
        auto desktop = platform::x11::X11Desktop::create(session_->display());
        ASSERT_TRUE(desktop.ok()) << desktop.error();
        desktop_ = std::move(desktop).value();
        auto keys = platform::x11::X11KeyInput::create(session_->display());
        ASSERT_TRUE(keys.ok()) << keys.error();
        keys_ = std::move(keys).value();
        field_.emplace(*session_, GetParam(), folder_.path());
        ASSERT_TRUE(field_->started());
        // openbox gives the new window the focus.
        ASSERT_TRUE(eventually([&] {
            target_ = desktop_->foreground_window();
            return target_ != 0;
        }));
        if (GetParam() == FieldKind::kXterm) {
            ASSERT_TRUE(eventually(
                [&] { return std::filesystem::exists(folder_.path() / "xterm-input"); }));
        }
    }
    void TearDown() override { turns_.wait_until_idle(); }

    // Types `text` as a paste with direct typing does, into the field's window.
    void type(const std::string& text) {
        const PasteServices services{fake_.app, *desktop_, *keys_};
        run_paste_job(services, PasteJob{text, target_, false, {}}, turns_.take());
    }

    test::TempFolder folder_;
    platform::fake::FakePlatform fake_;
    PasteTurns turns_;
    std::unique_ptr<XSession> session_;
    std::unique_ptr<platform::x11::X11Desktop> desktop_;
    std::unique_ptr<platform::x11::X11KeyInput> keys_;
    std::optional<Field> field_;
    platform::WindowHandle target_ = 0;
};

// Each text several times over, one after the other, as a user pastes them.
TEST_P(PasteTypingX11Test, EveryTextArrivesExactlyEveryTime) {
    const std::vector<std::string> texts = {
        "Я люблю тебя.", "Größe Übung Straße.",        "日本語の文字と中文字符.",
        "Ok 😀👍🎉 ✓.",     many_distinct_characters(60),
    };
    std::string before;
    std::size_t marks = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        for (const std::string& text : texts) {
            type(text);
            const std::string content = field_->content_after(++marks);
            EXPECT_EQ(content.substr(std::min(before.size(), content.size())), text)
                << "try " << attempt;
            before = content;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, PasteTypingX11Test,
                         testing::Values(FieldKind::kTk, FieldKind::kGtk, FieldKind::kXterm),
                         [](const testing::TestParamInfo<FieldKind>& param) {
                             return kind_name(param.param);
                         });

}  // namespace
}  // namespace tavrinel::capture::paste
