// Files that a person chose to read or write: only regular files, and a symbolic link as the
// destination is written at its target, so the link stays.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/api/file_kind.h"
#include "platform/api/pending_file.h"
#include "platform/api/system_io.h"

namespace tavrinel {

// "{subject} is a named pipe, not a regular file." and the like; "{subject} is not a regular
// file." for a kind without a name.
std::string not_a_regular_file(std::string_view subject, platform::FileKind kind);

// A new file that replaces `destination` when committed. A link (or a chain of them) there is
// followed and its target replaced through a temporary file beside the target; a destination
// that exists and is not a regular file is refused, nothing created. Errors are the system's
// texts, or "The destination is a folder, not a regular file." and the like.
Result<platform::PendingFile> create_destination_file(platform::SystemIo& system_io,
                                                      const std::filesystem::path& destination,
                                                      platform::FileAccess access);

}  // namespace tavrinel
