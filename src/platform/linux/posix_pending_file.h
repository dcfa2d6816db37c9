// Files that replace their target in one step on POSIX: a temporary ".<name>.XXXXXX" beside the
// target, synced, renamed over it, and the folder synced after the rename.
#pragma once

#include <filesystem>

#include "common/result.h"
#include "platform/api/pending_file.h"

namespace tavrinel::platform::posix {

// SystemIo::create_file. An owner-only file has mode 0600 whatever the umask; otherwise the
// umask decides, as for any new file. Errors are the system's texts.
Result<PendingFile> create_pending_file(const std::filesystem::path& target, FileAccess access);

}  // namespace tavrinel::platform::posix
