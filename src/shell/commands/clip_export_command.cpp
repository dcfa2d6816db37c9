// Everything that can refuse the export (missing clip, lock, bad text) is checked before the
// first folder or byte is written. File errors carry the system's text.
#include "shell/commands/clip_export_command.h"

#include <filesystem>
#include <string_view>

#include "common/user_files.h"
#include "common/utf8.h"
#include "store/clip_queries.h"
#include "store/clip_records.h"

namespace tavrinel::shell::commands {
Result<Reply> export_clip_body(std::reference_wrapper<platform::Platform> platform,
                               const std::shared_ptr<AppState>& state, std::int64_t id,
                               const std::string& destination_path) {
    TAVRINEL_TRY(store::StoredClip clip, store::load_clip_by_id(state->db_path, id));
    if (clip.is_locked)
        return fail(kUnlockBeforeSavingMessage);
    if (clip.content_type != store::kContentTypeImage) {
        TAVRINEL_CHECK(utf8_text_from_bytes(clip.raw_data));
    }
    platform::SystemIo& system_io = platform.get().system_io;
    const std::filesystem::path destination(destination_path);
    if (destination.has_parent_path()) {
        TAVRINEL_CHECK(system_io.create_folders(destination.parent_path()));
    }
    TAVRINEL_TRY(
        platform::PendingFile file,
        create_destination_file(system_io, destination, platform::FileAccess::system_default));
    TAVRINEL_CHECK(file.write(std::string_view(reinterpret_cast<const char*>(clip.raw_data.data()),
                                               clip.raw_data.size())));
    TAVRINEL_CHECK(file.commit());
    return Reply(destination_path);
}

}  // namespace tavrinel::shell::commands
