// Direct typing on a real X server: how long a paste typed into a window takes, from the start
// of the worker until the window has received the last key, for texts of several lengths.
#include <benchmark/benchmark.h>

#include <string>

#include "capture/paste/paste_job.h"
#include "platform/fake/fake_platform.h"
#include "support/eventually.h"
#include "support/x11_session.h"
// Last: Xlib defines Status and None as macros.
#include "platform/linux/x11_desktop.h"
#include "platform/linux/x11_input.h"

namespace tavrinel::capture::paste {
namespace {

// `count` characters of a Cyrillic sentence (few distinct letters), or of distinct CJK
// characters (a keycode each, more than the server has spare).
std::string text_of(std::size_t count, bool distinct) {
    const std::u32string sentence = U"Съешь же ещё этих мягких французских булок, да выпей чаю ";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const char32_t c =
            distinct ? 0x4e00 + static_cast<char32_t>(i * 7) : sentence[i % sentence.size()];
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xc0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            text += static_cast<char>(0xe0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            text += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return text;
}

void BM_DirectTyping(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const bool distinct = state.range(1) != 0;
    auto session = test::XSession::start({.window_manager = true});
    if (!session.ok()) {
        state.SkipWithError(session.error().c_str());
        return;
    }
    auto recorder = (*session)->start_peer({TAVRINEL_KEY_RECORDER, "typing-target"});
    auto desktop = platform::x11::X11Desktop::create((*session)->display());
    auto keys = platform::x11::X11KeyInput::create((*session)->display());
    if (!recorder.ok() || !desktop.ok() || !keys.ok() || !recorder->read_until("focus-in")) {
        state.SkipWithError("the X11 backend or the recorder did not start");
        return;
    }
    platform::WindowHandle target = 0;
    if (!test::eventually([&] { return (target = (*desktop)->foreground_window()) != 0; })) {
        state.SkipWithError("the recorder did not become the active window");
        return;
    }
    platform::fake::FakePlatform fake;
    PasteTurns turns;
    const PasteServices services{fake.app, **desktop, **keys};
    const std::string text = text_of(count, distinct);
    for (auto _ : state) {
        run_paste_job(services, PasteJob{text, target, false, {}}, turns.take());
        // Presses of keys that type a character (not Shift).
        for (std::size_t typed = 0; typed < count;) {
            const auto press = recorder->read_until("press");
            if (!press) {
                state.SkipWithError("a key did not arrive");
                return;
            }
            if (press->back() != '-')
                ++typed;
        }
    }
    state.SetLabel(distinct ? "distinct CJK" : "Cyrillic sentence");
}
BENCHMARK(BM_DirectTyping)
    ->ArgsProduct({{12, 100, 800}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
}  // namespace tavrinel::capture::paste

BENCHMARK_MAIN();
