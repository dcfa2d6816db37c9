// Private folders on POSIX: each folder of a path that is missing is made with mode 0700.
#pragma once

#include <filesystem>

#include "common/result.h"

namespace tavrinel::platform::posix {

// SystemIo::create_private_folder: fails with "<system text>: <the part that could not be
// made>"; a part that exists but is not a folder gives "Not a directory: <part>".
Status create_private_folder(const std::filesystem::path& folder);

}  // namespace tavrinel::platform::posix
