// Export: count, "preparing", the file beside its destination, the head, one streamed query
// whose rows are written one at a time through the 8192-byte buffer with "writing" events at
// least 120 ms apart, the tail, the commit that puts the file in place, then "complete".
#include "history/archive_export.h"

#include "common/user_files.h"
#include "history/archive_format.h"
#include "history/archive_progress.h"
#include "history/buffered_file_writer.h"
#include "store/clip_database.h"
#include "store/clip_queries.h"
#include "store/clip_row.h"

namespace tavrinel::history {
namespace {

constexpr std::string_view kExportQuery =
    "SELECT id, source_id, content_type, text_preview, raw_data, rich_text_html, is_favorite, "
    "is_locked, created_at, content_hash, copied_from_app, copied_from_app_icon FROM clips "
    "ORDER BY is_favorite DESC, created_at DESC, id DESC";

std::string writing_message(std::uint64_t done, std::uint64_t total) {
    return "Exporting " + std::to_string(done) + " of " + std::to_string(total) + " clips...";
}

// Streams every clip into `writer`; gives the number written.
Result<std::uint64_t> write_clips(const ArchiveExportJob& job, BufferedFileWriter& writer,
                                  std::uint64_t total) {
    TAVRINEL_TRY(store::sqlite::Connection connection, store::open_clip_database(job.db_path));
    TAVRINEL_TRY(store::sqlite::Statement rows, connection.prepare(kExportQuery));
    ProgressPacer pacer(job.clock, job.clock.now());
    std::uint64_t written = 0;
    std::string element;
    for (;;) {
        TAVRINEL_TRY(const bool row, rows.step());
        if (!row)
            break;
        // A preview that is not UTF-8 is taken as stored (the archive writer replaces its bad
        // sequences) instead of failing the export: the import builds its own from the data.
        TAVRINEL_TRY(const store::StoredClip clip,
                     store::read_stored_clip(rows, store::PreviewText::kAsStored));
        element.clear();
        append_archived_clip(element, clip, written == 0);
        TAVRINEL_CHECK(writer.write(element));
        ++written;
        if (pacer.due(written == total)) {
            emit_archive_progress(job.app, kOperationExport, "writing", written, total,
                                  std::min<std::uint64_t>(99, scaled_progress(written, total, 99)),
                                  writing_message(written, total), false);
        }
    }
    return written;
}

}  // namespace

nlohmann::ordered_json to_json(const ArchiveExportReply& reply) {
    nlohmann::ordered_json out;
    out["destinationPath"] = reply.destination_path;
    out["exportedCount"] = reply.exported_count;
    out["message"] = reply.message;
    return out;
}

Result<ArchiveExportReply> run_archive_export(const ArchiveExportJob& job) {
    TAVRINEL_TRY(const std::int64_t count, store::count_clips(job.db_path));
    if (count < 0)
        return fail("Clip count is too large to export.");
    const auto total = static_cast<std::uint64_t>(count);
    emit_archive_progress(job.app, kOperationExport, "preparing", 0, total, 0,
                          "Preparing history backup...", false);

    if (job.destination.has_parent_path())
        TAVRINEL_CHECK(job.system_io.create_private_folder(job.destination.parent_path()));
    TAVRINEL_TRY(
        platform::PendingFile file,
        create_destination_file(job.system_io, job.destination, platform::FileAccess::owner_only));
    BufferedFileWriter writer(file);
    TAVRINEL_CHECK(writer.write(archive_head(format_utc_time(job.clock.utc_now()))));
    TAVRINEL_TRY(const std::uint64_t written, write_clips(job, writer, total));
    TAVRINEL_CHECK(writer.write(kArchiveTail));
    TAVRINEL_CHECK(writer.flush());
    TAVRINEL_CHECK(file.commit());

    ArchiveExportReply reply;
    reply.destination_path = job.destination.string();
    reply.exported_count = written;
    reply.message = "Exported " + std::to_string(written) + " clip(s) to a backup file.";
    emit_archive_progress(job.app, kOperationExport, "complete", written, total, 100, reply.message,
                          true);
    return reply;
}

}  // namespace tavrinel::history
