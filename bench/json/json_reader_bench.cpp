// Reader throughput on a 10 MB phone-protocol-like message (a page of clip records), next to
// nlohmann's parser on the same text in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/json/decode.h"
#include "common/json/writer.h"

namespace {

using namespace tavrinel::json;

// The clip record as decoded. The two optional fields receive the JSON nulls that message_text
// writes for the kind of clip that lacks them.
struct Summary {
    std::int64_t id = 0;
    std::string content_type;
    std::string text_preview;
    bool is_favorite = false;
    bool is_locked = false;
    std::string created_at;
    std::optional<std::string> thumbnail_data_url;
    std::optional<std::string> full_text;
};
struct Page {
    std::vector<Summary> clips;
    std::uint64_t total = 0;
};
struct Message {
    std::string type;
    Page payload;
};

// Function statics build the decoder tree once, so each timed iteration spends its time only on
// decoding the text.
const auto& message_decoder() {
    // message_text writes both optional keys on every clip, as a string or null, so only the null
    // path of these fields is exercised, never an absent key.
    static const auto summary =
        record("struct SyncClipSummary", Summary{}, field("id", &Summary::id, i64()),
               field("contentType", &Summary::content_type, string()),
               field("textPreview", &Summary::text_preview, string()),
               field("isFavorite", &Summary::is_favorite, boolean()),
               field("isLocked", &Summary::is_locked, boolean()),
               field("createdAt", &Summary::created_at, string()),
               field("thumbnailDataUrl", &Summary::thumbnail_data_url, optional(string()),
                     Presence::optional),
               field("fullText", &Summary::full_text, optional(string()), Presence::optional));
    // total is decoded with usize() to match the unsigned_integer the writer emits.
    static const auto page =
        record("struct Page", Page{}, field("clips", &Page::clips, sequence(summary)),
               field("total", &Page::total, usize()));
    static const auto message =
        record("struct Message", Message{}, field("type", &Message::type, string()),
               field("payload", &Message::payload, page));
    return message;
}

// About 10 MB: text clips with previews, quotes, line breaks and non-ASCII text, and image
// clips with a Base64 thumbnail.
const std::string& message_text() {
    // Built once on first call; all four benchmarks parse this exact string, so their throughputs
    // compare like for like.
    static const std::string text = [] {
        std::string thumbnail = "data:image/png;base64,";
        // The thumbnail is the prefix plus 1,500 characters made by cycling the 22-character
        // string.
        for (int i = 0; i < 1500; ++i)
            thumbnail += "iVBORw0KGgoAAAANSUhEUg"[i % 22];
        JsonWriter out;
        out.begin_object().key("type").string("clips_response").key("payload").begin_object();
        out.key("clips").begin_array();
        std::size_t count = 0;
        // The loop checks size before each record and stops once the text reaches 10,000,000
        // bytes, so the message ends slightly above that, plus the closing brackets. Clips 0, 5,
        // 10, … are images; clips 0, 7, 14, … are favorites.
        while (out.text().size() < 10'000'000) {
            bool image = count % 5 == 0;
            // The embedded quotes force escapes, and the multi-byte UTF-8 sequences test non-ASCII
            // handling in both writer and reader.
            std::string preview =
                "Meeting notes #" + std::to_string(count) +
                ": \"quarterly\" review \xE2\x80\x94 caf\xC3\xA9 budget, line one";
            out.begin_object();
            out.key("id").integer(static_cast<std::int64_t>(1'000'000 + count));
            out.key("contentType").string(image ? "image" : "text");
            out.key("textPreview").string(preview);
            out.key("isFavorite").boolean(count % 7 == 0);
            out.key("isLocked").boolean(false);
            out.key("createdAt").string("2026-01-01 10:00:05");
            out.key("thumbnailDataUrl");
            // Image clips carry a thumbnail and a null fullText; text clips carry the reverse.
            image ? out.string(thumbnail) : out.null();
            out.key("fullText");
            image ? out.null() : out.string(preview + "\nsecond line\twith a tab and more words");
            out.end_object();
            ++count;
        }
        // total equals the number of records written, so the decoded total matches clips.size().
        out.end_array().key("total").unsigned_integer(count).end_object().end_object();
        return out.take();
    }();
    return text;
}

void BM_ReaderTypedMessage(benchmark::State& state) {
    const std::string& text = message_text();
    for (auto _ : state) {
        // Decodes straight into the typed structs; on failure the run is marked with the error.
        auto message = decode_text(text, message_decoder());
        if (!message)
            state.SkipWithError(message.error().c_str());
        benchmark::DoNotOptimize(message);
    }
    // Bytes per iteration times iterations lets the library report MB/s.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReaderTypedMessage)->Unit(benchmark::kMillisecond);

void BM_ReaderTree(benchmark::State& state) {
    const std::string& text = message_text();
    for (auto _ : state) {
        // Builds a generic value tree, comparable in kind to the third-party parsers below.
        auto tree = parse_value(text);
        if (!tree)
            state.SkipWithError(tree.error().c_str());
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReaderTree)->Unit(benchmark::kMillisecond);

void BM_NlohmannParse(benchmark::State& state) {
    const std::string& text = message_text();
    for (auto _ : state) {
        // A null callback with exceptions off makes a failed parse return a discarded value
        // instead of throwing.
        nlohmann::json tree = nlohmann::json::parse(text, nullptr, false);
        if (tree.is_discarded())
            state.SkipWithError("nlohmann rejected the message");
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

void BM_NlohmannOrderedParse(benchmark::State& state) {
    const std::string& text = message_text();
    for (auto _ : state) {
        // The ordered variant keeps keys in document order, which costs more than the default
        // map-backed object.
        nlohmann::ordered_json tree = nlohmann::ordered_json::parse(text, nullptr, false);
        if (tree.is_discarded())
            state.SkipWithError("nlohmann rejected the message");
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_NlohmannOrderedParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
