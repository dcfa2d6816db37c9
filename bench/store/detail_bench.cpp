// Cost of one clip's detail and its reply text when the clip is huge: a 200 MiB text and a
// 100-megapixel image, each stored once in a real database file kept open as the program does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/image_codec.h"
#include "platform/linux/posix_system_io.h"
#include "store/clip_database.h"
#include "store/clip_database_keeper.h"
#include "store/clip_queries.h"
#include "store/sqlite_db.h"
#include "support/temp_folder.h"

namespace tavrinel::store {
namespace {

constexpr std::size_t kHugeTextBytes = 200u * 1024 * 1024;
constexpr std::uint32_t kHugeImageSide = 10'000;

// Plain prose with line breaks and a few characters beyond ASCII.
std::string huge_text() {
    const std::string line = "The quarterly report is attached; caf\u00e9 notes follow \u2014 ok\n";
    std::string text;
    text.reserve(kHugeTextBytes + line.size());
    while (text.size() < kHugeTextBytes)
        text += line;
    return text;
}

std::vector<std::uint8_t> huge_png() {
    DecodedImage image;
    image.width = kHugeImageSide;
    image.height = kHugeImageSide;
    image.layout = PixelLayout::kGray;
    image.pixels.assign(std::size_t{kHugeImageSide} * kHugeImageSide, 0x80);
    return *encode_png(image);
}

std::int64_t insert(const std::filesystem::path& db, const char* type,
                    std::span<const std::uint8_t> bytes) {
    auto connection = open_clip_database(db);
    auto statement = connection->prepare(
        "INSERT INTO clips (content_type, text_preview, raw_data, content_hash) "
        "VALUES (?1, 'huge', ?2, 'h')");
    (void)statement->bind_text(1, type);
    (void)statement->bind_blob(2, bytes);
    (void)statement->run();
    return connection->last_insert_rowid();
}

// The two clips, stored on first use in a temporary folder removed at exit.
class HugeClips {
  public:
    const std::filesystem::path& db() {
        if (!ready_) {
            (void)init_clip_database(tavrinel::platform::native_system_io(), db_);
            const std::string text = huge_text();
            text_id_ =
                insert(db_, "text",
                       std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
            image_id_ = insert(db_, "image", huge_png());
            if (auto keeper = ClipDatabaseKeeper::open(db_); keeper.ok())
                keeper_.emplace(std::move(*keeper));
            ready_ = true;
        }
        return db_;
    }
    std::int64_t text_id() {
        (void)db();
        return text_id_;
    }
    std::int64_t image_id() {
        (void)db();
        return image_id_;
    }

  private:
    // Declared first: the keeper closes its connection before the folder goes.
    test::TempFolder root_;
    std::filesystem::path db_ = root_.path() / "huge.db";
    std::optional<ClipDatabaseKeeper> keeper_;
    bool ready_ = false;
    std::int64_t text_id_ = 0;
    std::int64_t image_id_ = 0;
};

// The detail and the reply text made from it, which is what crosses to the page.
void run_detail(benchmark::State& state, const std::filesystem::path& db, std::int64_t id) {
    std::size_t reply_bytes = 0;
    for (auto _ : state) {
        auto detail = get_clip_detail(db, id);
        if (!detail.ok()) {
            state.SkipWithError(detail.error().c_str());
            return;
        }
        reply_bytes = to_json(*detail).dump().size();
    }
    state.counters["reply_bytes"] = static_cast<double>(reply_bytes);
}

}  // namespace
}  // namespace tavrinel::store

int main(int argc, char** argv) {
    using namespace tavrinel::store;
    HugeClips clips;
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("get_clip_detail/text_200MiB", [&clips](benchmark::State& s) {
        run_detail(s, clips.db(), clips.text_id());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("get_clip_detail/image_100MP", [&clips](benchmark::State& s) {
        run_detail(s, clips.db(), clips.image_id());
    })->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
