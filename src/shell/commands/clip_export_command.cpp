// Everything that can refuse the export (missing clip, lock, bad text) is checked before the
// first folder or byte is written. File errors carry the system's text.
#include "shell/commands/clip_export_command.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <span>
#include <system_error>

#include "common/utf8.h"
#include "store/clip_queries.h"
#include "store/clip_records.h"

namespace tavrinel::shell::commands {
namespace {

Error system_error_text(int code) {
    return fail(std::generic_category().message(code));
}

Status write_whole_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return system_error_text(errno);
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int write_error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written)
        return system_error_text(write_error);
    if (!closed)
        return system_error_text(errno);
    return ok_status();
}

}  // namespace

Result<Reply> export_clip_body(const std::shared_ptr<AppState>& state, std::int64_t id,
                               const std::string& destination_path) {
    TAVRINEL_TRY(store::StoredClip clip, store::load_clip_by_id(state->db_path, id));
    if (clip.is_locked)
        return fail(kUnlockBeforeSavingMessage);
    if (clip.content_type != store::kContentTypeImage) {
        TAVRINEL_CHECK(utf8_text_from_bytes(clip.raw_data));
    }
    const std::filesystem::path destination(destination_path);
    if (destination.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(destination.parent_path(), error);
        if (error)
            return fail(error.message());
    }
    TAVRINEL_CHECK(write_whole_file(destination, clip.raw_data));
    return Reply(destination_path);
}

}  // namespace tavrinel::shell::commands
