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

namespace tavrinel::history {
namespace {

constexpr std::string_view kExportQuery =
    "SELECT id, source_id, content_type, text_preview, raw_data, rich_text_html, is_favorite, "
    "is_locked, created_at, content_hash, copied_from_app, copied_from_app_icon FROM clips "
    "ORDER BY is_favorite DESC, created_at DESC, id DESC";

Result<bool> read_flag(const store::sqlite::Statement& row, std::string_view name) {
    TAVRINEL_TRY(const std::int64_t value, row.read_int64(name));
    return value != 0;
}

// A row as StoredClip, except that a preview which is not UTF-8 is taken as it is stored (the
// archive writer replaces its bad sequences) instead of failing the export: the preview is only
// shown, and the import builds its own from the clip's data.
Result<store::StoredClip> read_export_row(const store::sqlite::Statement& row) {
    store::StoredClip clip;
    TAVRINEL_TRY(clip.id, row.read_int64("id"));
    TAVRINEL_TRY(clip.source_id, row.read_optional_text("source_id"));
    TAVRINEL_TRY(clip.content_type, row.read_text("content_type"));
    TAVRINEL_TRY(clip.text_preview, row.read_text_bytes("text_preview"));
    TAVRINEL_TRY(clip.raw_data, row.read_blob("raw_data"));
    TAVRINEL_TRY(clip.rich_text_html, row.read_optional_text("rich_text_html"));
    TAVRINEL_TRY(clip.is_favorite, read_flag(row, "is_favorite"));
    TAVRINEL_TRY(clip.is_locked, read_flag(row, "is_locked"));
    TAVRINEL_TRY(clip.created_at, row.read_text("created_at"));
    TAVRINEL_TRY(clip.content_hash, row.read_text("content_hash"));
    clip.copied_from_app = row.read_text_or_none("copied_from_app");
    clip.copied_from_app_icon = row.read_text_or_none("copied_from_app_icon");
    return clip;
}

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
        TAVRINEL_TRY(const store::StoredClip clip, read_export_row(rows));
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
