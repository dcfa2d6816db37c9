// Recognition of a 1920x1080 screenshot holding a paragraph, with real Tesseract in one language
// and in two at once, and how fast the main thread answers "list_clips" while recognitions run
// on the blocking pool. Calls go
// through the real command table on the fake host, whose main thread is this one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "common/image_codec.h"
#include "platform/fake/fake_platform.h"
#include "platform/linux/posix_system_io.h"
#include "platform/linux/tesseract_text_recognizer.h"
#include "shell/app_state.h"
#include "shell/commands/command_table.h"
#include "shell/commands/dispatcher.h"
#include "store/clip_database.h"
#include "store/save_clip.h"
#include "support/temp_folder.h"
#include "support/text_image.h"

namespace tavrinel::shell {
namespace {

using Clock = std::chrono::steady_clock;

// These four lines are drawn into the screenshot, so the recognised text printed at the end can be
// checked against them.
const std::vector<std::string> kParagraph = {
    "Clipboard history keeps every text, link and image that you copy,",
    "so that an older entry can be pasted again with two key presses.",
    "Sensitive entries stay locked behind a master password until you",
    "unlock them, and pictures of text can be read back as plain words.",
};

const platform::linux_host::LocaleVariables kEnglish = {.lang = "en_US.UTF-8"};
// LANGUAGE lists two languages, so this locale makes recognition run in German and English at
// once.
const platform::linux_host::LocaleVariables kGermanAndEnglish = {.language = "de:en",
                                                                 .lang = "de_DE.UTF-8"};

// A database with 1,000 text clips and one screenshot, behind the command table; recognition
// in the languages of `locale`.
class Rig {
  public:
    // Members are built in declaration order: folder_, fake_, tesseract_, platform_, table_,
    // image_id_. The body below runs only after all of them exist.
    explicit Rig(const platform::linux_host::LocaleVariables& locale)
        : tesseract_(locale, platform::linux_host::default_model_folder()) {
        // The database lives in the temporary folder, and setup results are ignored here.
        const auto db = folder_.path() / store::kClipDatabaseFileName;
        (void)store::init_clip_database(tavrinel::platform::native_system_io(), db);
        // The 1,000 text clips give list_clips more rows than its default 200.
        for (int i = 0; i < 1000; ++i) {
            auto clip = store::build_clipboard_text_clip("note " + std::to_string(i), std::nullopt);
            (void)store::save_captured_clip(db, *clip, false);
        }
        // The screenshot is a rendered PNG of the paragraph, decoded back and saved as an image
        // clip. Its id is the one that recognise() asks for.
        auto image = decode_image(test::text_png(1920, 1080, kParagraph, 28));
        auto clip = store::build_image_clip(*image, std::nullopt, std::nullopt);
        clip->copied_from_app = "Screenshot";
        image_id_ = (*store::save_captured_clip(db, *clip, false))->id;
        // Registering AppState gives the command handlers the database and the shared clipboard
        // state.
        fake_.app.states().manage(std::make_shared<AppState>(
            db, new_shared_clipboard(), new_suppressed_hash(), CaptureStatus{}));
        // Every invoke on the fake app goes through the real command table, with a platform whose
        // text recognizer is the real Tesseract one.
        fake_.app.set_invoke_handler([this](platform::InvokeRequest request) {
            commands::dispatch_invoke(platform_, table_, std::move(request));
        });
    }
    // Waiting for the workers lets recognitions still on the blocking pool finish before the
    // members they use, such as the folder and the recognizer, are destroyed after this body.
    ~Rig() { fake_.app.wait_for_workers(); }

    // Sends one extract_text_from_image for the screenshot and returns the pending call without
    // waiting for its answer.
    std::shared_ptr<platform::fake::InvokedCall> recognise() {
        return fake_.app.invoke("extract_text_from_image",
                                nlohmann::json{{"id", image_id_}}.dump());
    }
    platform::fake::FakeApp& app() { return fake_.app; }

  private:
    test::TempFolder folder_;
    platform::fake::FakePlatform fake_;
    platform::linux_host::TesseractTextRecognizer tesseract_;
    // platform_ is built from references to fake_ and tesseract_, so it must stay declared after
    // both of them.
    platform::Platform platform_{fake_.app,        fake_.tray,           fake_.shortcuts,
                                 fake_.dialogs,    fake_.opener,         fake_.single_instance,
                                 fake_.clipboard,  fake_.desktop,        fake_.keys,
                                 fake_.source_app, fake_.system_history, fake_.consent,
                                 tesseract_,       fake_.autostart,      fake_.packaged_startup,
                                 fake_.random,     fake_.sockets,        fake_.system_io};
    std::vector<commands::Command> table_ = commands::command_table();
    std::int64_t image_id_ = 0;
};

void BM_RecognizeScreenshot(benchmark::State& state,
                            const platform::linux_host::LocaleVariables& locale) {
    // The rig is built before the loop, so creating the database and rendering the image are not
    // timed.
    Rig rig(locale);
    std::string text;
    for (auto _ : state) {
        auto call = rig.recognise();
        // Keeps this thread, which is the host's main thread, processing work until the answer
        // arrives.
        rig.app().run_until([&] { return call->answered(); });
        const auto outcome = call->outcome();
        if (!outcome.ok) {
            state.SkipWithError(outcome.payload.c_str());
            return;
        }
        // The payload is a JSON string. Only the last iteration's text is kept, and it is printed
        // after the loop.
        text = nlohmann::json::parse(outcome.payload).get<std::string>();
    }
    std::fprintf(stderr, "Recognised text:\n%s\n", text.c_str());
}
// One iteration per language set: each recognition is timed once.
BENCHMARK_CAPTURE(BM_RecognizeScreenshot, eng, kEnglish)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_RecognizeScreenshot, deu_eng, kGermanAndEnglish)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One "list_clips" (the default 200 rows) per iteration on the main thread while two
// recognitions run; the slowest answer is reported as max_list_ms.
void BM_ListClipsWhileRecognising(benchmark::State& state) {
    Rig rig(kEnglish);
    // Two recognitions are started before the first list, so the first lists already compete with
    // them.
    std::vector<std::shared_ptr<platform::fake::InvokedCall>> running = {rig.recognise(),
                                                                         rig.recognise()};
    double slowest = 0;
    std::int64_t during = 0;
    for (auto _ : state) {
        const auto started = Clock::now();
        auto list = rig.app().invoke_and_wait("list_clips", "{}");
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        if (!list.ok) {
            state.SkipWithError(list.payload.c_str());
            break;
        }
        // Only lists answered while some recognition is still unanswered count toward the slowest
        // time. Once both are done, a new pair is started so that later lists overlap recognition
        // again.
        const bool busy = std::any_of(running.begin(), running.end(),
                                      [](const auto& call) { return !call->answered(); });
        if (busy) {
            slowest = std::max(slowest, ms);
            ++during;
        } else {
            running = {rig.recognise(), rig.recognise()};
        }
    }
    // Runs the main thread until every outstanding recognition is answered, so none is left
    // pending when the rig is destroyed.
    rig.app().run_until([&] {
        return std::all_of(running.begin(), running.end(),
                           [](const auto& call) { return call->answered(); });
    });
    state.counters["max_list_ms"] = slowest;
    // Counts how many list answers fell inside a recognition, giving the number of samples behind
    // max_list_ms.
    state.counters["calls_during_recognition"] = static_cast<double>(during);
}
BENCHMARK(BM_ListClipsWhileRecognising)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace tavrinel::shell

BENCHMARK_MAIN();
