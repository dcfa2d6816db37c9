// Private folders on POSIX: each folder of a path that is missing is made with mode 0700, and
// a folder kept by the program is made private with everything in it.
#pragma once

#include <filesystem>

#include "common/result.h"

namespace tavrinel::platform::posix {

// SystemIo::create_private_folder: fails with "<system text>: <the part that could not be
// made>"; a part that exists but is not a folder gives "Not a directory: <part>".
Status create_private_folder(const std::filesystem::path& folder);

// Makes `folder` and every folder below it 0700 and every regular file in them 0600, whatever
// they were; symbolic links are neither followed nor changed. Goes on past a failure and gives
// the first one as "<system text>: <path>".
Status restrict_tree_to_owner(const std::filesystem::path& folder);

}  // namespace tavrinel::platform::posix
