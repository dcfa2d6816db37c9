// Merging. Invariants: (1) a batch is one BEGIN IMMEDIATE transaction holding the saves of the
// clips taken since it began; (2) when a save fails, its batch is rolled back and the clips of
// the batch taken before it are saved again and committed, so the history holds exactly the
// clips taken before the failure; (3) a record that cannot be built writes nothing, so its batch
// is committed as it is.
#include "history/archive_merge.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "common/base64.h"
#include "common/image_codec.h"
#include "common/utc_time.h"
#include "common/utf8.h"
#include "store/save_clip.h"

namespace tavrinel::history {
namespace {

// A batch is committed once a save finishes at least this long after the batch began, so a batch
// can run past this by one save.
constexpr std::chrono::milliseconds kBatchTime{100};

std::optional<std::string> optional_text(const ArchiveDocument& document,
                                         const std::optional<ArchiveString>& string) {
    if (!string)
        return std::nullopt;
    return document.text_of(*string);
}

// Holds the open batch between saves; the document, and with it the clips deque referred to here,
// must outlive the merge.
class Merge {
  public:
    Merge(store::sqlite::Connection& connection, ArchiveClock& clock,
          const ArchiveDocument& document, bool keep_times)
        : connection_(connection),
          clock_(clock),
          clips_(document.file().clips),
          document_(document),
          keep_times_(keep_times) {}

    Status run(const MergeProgress& saved) {
        const std::uint64_t n = clips_.size();
        // `i` counts clips taken, from 1; clip(1) is the last in the file, so the file's first
        // clip is saved last.
        for (std::uint64_t i = 1; i <= n; ++i) {
            Result<store::CapturedClip> record =
                build_archived_record(document_, clip(i), keep_times_);
            if (!record.ok()) {
                (void)commit();
                return std::move(record).take_error();
            }
            TAVRINEL_CHECK(save(i, std::move(record).value()));
            saved(i);
        }
        return commit();
    }

  private:
    // Maps a taken count to the deque from the back: with 10 clips, taken 1 is index 9 and taken
    // 10 is index 0.
    const ArchivedClip& clip(std::uint64_t taken) const { return clips_[clips_.size() - taken]; }

    Status save(std::uint64_t taken, store::CapturedClip record) {
        // The first save after a commit opens a new batch and remembers which clip it starts with,
        // for redoing the batch after a failure.
        if (!batch_) {
            TAVRINEL_CHECK(begin_batch());
            first_in_batch_ = taken;
        }
        Result<std::optional<store::ClipListItem>> saved = store::save_captured_clip_in_transaction(
            connection_, std::move(record), clip(taken).is_favorite);
        if (!saved.ok()) {
            // Dropping the transaction discards every save of the batch, the earlier ones too, so
            // those are redone: a batch begun at clip 5 that fails on clip 8 saves 5, 6 and 7
            // again.
            batch_.reset();
            (void)save_again(first_in_batch_, taken);
            return std::move(saved).take_error();
        }
        if (clock_.now() - started_ >= kBatchTime)
            return commit();
        return ok_status();
    }

    Status begin_batch() {
        TAVRINEL_TRY(store::sqlite::Transaction batch,
                     store::sqlite::Transaction::begin(connection_,
                                                       store::sqlite::TransactionKind::kImmediate));
        batch_.emplace(std::move(batch));
        started_ = clock_.now();
        return ok_status();
    }

    // Saves the clips taken from `first` up to (not including) `end` in one transaction.
    Status save_again(std::uint64_t first, std::uint64_t end) {
        // Equal bounds mean the failing clip opened its batch, so there is nothing to redo and no
        // empty transaction is begun.
        if (first == end)
            return ok_status();
        TAVRINEL_CHECK(begin_batch());
        for (std::uint64_t taken = first; taken < end; ++taken) {
            // Records are built again because the earlier ones were moved into the discarded
            // saves.
            TAVRINEL_TRY(store::CapturedClip record,
                         build_archived_record(document_, clip(taken), keep_times_));
            TAVRINEL_CHECK(store::save_captured_clip_in_transaction(connection_, std::move(record),
                                                                    clip(taken).is_favorite));
        }
        return commit();
    }

    Status commit() {
        if (!batch_)
            return ok_status();
        Status committed = batch_->commit();
        // The batch is cleared whether or not the commit succeeded, so the next save always begins
        // a fresh transaction.
        batch_.reset();
        return committed;
    }

    store::sqlite::Connection& connection_;
    ArchiveClock& clock_;
    const std::deque<ArchivedClip>& clips_;
    const ArchiveDocument& document_;
    const bool keep_times_;
    std::optional<store::sqlite::Transaction> batch_;
    ArchiveClock::Instant started_{};
    // The taken count of the first clip in the open batch; meaningful only while `batch_` holds a
    // transaction.
    std::uint64_t first_in_batch_ = 1;
};

}  // namespace

Result<store::CapturedClip> build_archived_record(const ArchiveDocument& document,
                                                  const ArchivedClip& clip, bool keep_time) {
    std::string scratch;
    Result<std::vector<std::uint8_t>> data =
        base64_decode(document.view(clip.raw_data_base64, scratch));
    if (!data.ok())
        return fail("Backup file contains invalid clip data: " + data.error());

    std::optional<std::string> created_at;
    if (keep_time) {
        std::string time = document.text_of(clip.created_at);
        // A time that is not valid UTC text is left out, as if absent, so the save takes the
        // current time instead.
        if (is_utc_time_text(time))
            created_at = std::move(time);
    }

    const std::string content_type = document.text_of(clip.content_type);
    store::CapturedClip record;
    if (content_type == store::kContentTypeImage) {
        TAVRINEL_TRY(const DecodedImage image, decode_image(*data));
        TAVRINEL_TRY(record, store::build_image_clip(image, std::nullopt, std::move(created_at)));
    } else if (content_type == store::kContentTypeText || content_type == store::kContentTypeUrl) {
        TAVRINEL_TRY(std::string text, utf8_text_from_bytes(*data));
        std::optional<store::CapturedClip> built = store::build_text_clip(
            std::move(text), content_type, optional_text(document, clip.rich_text_html),
            std::nullopt, std::move(created_at));
        // build_text_clip gives nothing for a text it will not store, which the import reports as
        // an empty text clip.
        if (!built)
            return fail("Backup file contains an empty text clip.");
        record = std::move(*built);
    } else {
        return fail("Backup file contains an unsupported clip type '" + content_type + "'.");
    }
    record.copied_from_app = optional_text(document, clip.copied_from_app);
    record.copied_from_app_icon = optional_text(document, clip.copied_from_app_icon);
    // The lock flag is part of the record, while the favorite flag is passed to the save
    // separately by the merge.
    record.is_locked = clip.is_locked;
    record.allow_image_without_app = true;
    return record;
}

Status merge_archived_clips(store::sqlite::Connection& connection, ArchiveClock& clock,
                            const ArchiveDocument& document, bool keep_times,
                            const MergeProgress& saved) {
    Merge merge(connection, clock, document, keep_times);
    return merge.run(saved);
}

}  // namespace tavrinel::history
