// Import: open, "reading" events by the bytes the JSON reader has taken (the first at once, then
// at least 120 ms apart, and one at the end), the version check, then "merging" events while the
// clips are saved, the status line and "complete".
#include "history/archive_import.h"

#include <algorithm>
#include <array>

#include "common/user_files.h"
#include "history/archive_format.h"
#include "history/archive_merge.h"
#include "history/archive_progress.h"
#include "history/archive_reader.h"
#include "history/buffered_file_writer.h"
#include "store/clip_database.h"
#include "store/clip_queries.h"

namespace tavrinel::history {
namespace {

constexpr std::string_view kReadingMessage = "Reading backup file...";
constexpr std::uint64_t kReadingSpan = 45;
constexpr std::uint64_t kMergingBase = 45;
constexpr std::uint64_t kMergingSpan = 53;
// The first reading event is due as soon as the reader has taken anything.
constexpr std::chrono::milliseconds kFirstReadingHeadStart{150};

Error invalid_backup(std::string_view description) {
    return fail("Invalid Tavrinel backup: " + std::string(description));
}

Error too_large() {
    return fail("The backup file is larger than " + std::to_string(kMaxArchiveBytes >> 30) +
                " GiB, the most an import reads.");
}

// Only a regular file is read: anything else could block or never end.
Status check_kind(platform::FileKind kind) {
    if (kind == platform::FileKind::regular)
        return ok_status();
    return fail(not_a_regular_file("The backup source", kind));
}

// The whole file, read in pieces of the archive buffer's size into one text reserved to the
// size the metadata gave (so that it is not copied while it grows); a file that grows past the
// limit while it is read is refused. A read error is an invalid backup.
Result<std::string> read_whole(platform::FileReader& file, std::uint64_t size_hint) {
    std::string text;
    text.reserve(static_cast<std::size_t>(size_hint));
    std::array<char, kArchiveBufferBytes> buffer;
    for (;;) {
        Result<std::size_t> read = file.read(buffer);
        if (!read.ok())
            return invalid_backup(read.error());
        const std::size_t got = *read;
        if (got == 0)
            return text;
        if (text.size() + got > kMaxArchiveBytes)
            return too_large();
        text.append(buffer.data(), got);
    }
}

Result<ArchiveDocument> read_archive(const ArchiveImportJob& job) {
    TAVRINEL_TRY(const std::unique_ptr<platform::FileReader> file,
                 job.system_io.open_file(job.source));
    TAVRINEL_CHECK(check_kind(file->kind()));
    const Result<std::uint64_t> size = file->size();
    const std::uint64_t total = size.ok() ? *size : 0;
    if (total > kMaxArchiveBytes)
        return too_large();
    emit_archive_progress(job.app, kOperationImport, "reading", 0, total, 0, kReadingMessage,
                          false);

    TAVRINEL_TRY(std::string text, read_whole(*file, total));
    ProgressPacer pacer(job.clock, job.clock.now() - kFirstReadingHeadStart);
    const ReadProgress progress = [&](std::size_t taken) {
        const auto count = static_cast<std::uint64_t>(taken);
        if (!pacer.due(count >= total))
            return;
        emit_archive_progress(
            job.app, kOperationImport, "reading", count, total,
            std::min<std::uint64_t>(99, scaled_progress(count, total, kReadingSpan)),
            kReadingMessage, false);
    };
    Result<ArchiveDocument> document = ArchiveDocument::parse(std::move(text), progress);
    if (!document.ok())
        return invalid_backup(document.error());
    const std::uint32_t version = document->file().format_version;
    if (version != kArchiveFormatVersion)
        return fail("Unsupported backup format version " + std::to_string(version) + ".");
    return document;
}

std::string clip_count_text(std::uint64_t n) {
    return std::to_string(n) + " clip(s)";
}

}  // namespace

nlohmann::ordered_json to_json(const ArchiveImportReply& reply) {
    nlohmann::ordered_json out;
    out["importedCount"] = reply.imported_count;
    out["totalClips"] = reply.total_clips;
    out["message"] = reply.message;
    return out;
}

Result<ArchiveImportReply> run_archive_import(const ArchiveImportJob& job) {
    TAVRINEL_TRY(const ArchiveDocument document, read_archive(job));
    const std::uint64_t n = document.file().clips.size();
    emit_archive_progress(job.app, kOperationImport, "merging", 0, n, kMergingBase,
                          "Merging " + clip_count_text(n) + " into history...", false);

    // One connection serves the whole merge.
    TAVRINEL_TRY(store::sqlite::Connection connection, store::open_clip_database(job.db_path));
    TAVRINEL_TRY(const std::int64_t existing, store::count_clips(connection));
    ProgressPacer pacer(job.clock, job.clock.now());
    TAVRINEL_CHECK(
        merge_archived_clips(connection, job.clock, document, existing == 0, [&](std::uint64_t i) {
            if (!pacer.due(i == n))
                return;
            emit_archive_progress(
                job.app, kOperationImport, "merging", i, n,
                kMergingBase + scaled_progress(i, n, kMergingSpan),
                "Importing " + std::to_string(i) + " of " + std::to_string(n) + " clips...", false);
        }));

    TAVRINEL_TRY(const std::int64_t total_clips, store::count_clips(connection));
    ArchiveImportReply reply;
    reply.imported_count = n;
    reply.total_clips = total_clips;
    reply.message = existing > 0 ? "Imported " + clip_count_text(n) +
                                       " from backup and moved them to the top of history."
                                 : "Imported " + clip_count_text(n) + " from backup.";
    TAVRINEL_CHECK(job.set_history_status(reply.message));
    emit_archive_progress(job.app, kOperationImport, "complete", n, n, 100, reply.message, true);
    return reply;
}

}  // namespace tavrinel::history
