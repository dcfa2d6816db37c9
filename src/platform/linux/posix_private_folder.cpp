// create_private_folder: mkdir each part of the path in turn, so there is no window between
// checking and making; a part that is already there must be a folder (symbolic links followed).
#include "platform/linux/posix_private_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/linux/system_error_text.h"

namespace tavrinel::platform::posix {
namespace {

Error folder_error(int error_number, const std::filesystem::path& part) {
    return fail(system_error_text(error_number) + ": " + part.string());
}

}  // namespace

Status create_private_folder(const std::filesystem::path& folder) {
    std::filesystem::path built;
    for (const auto& part : folder) {
        built /= part;
        if (::mkdir(built.c_str(), S_IRWXU) == 0)
            continue;
        const int error = errno;
        if (error != EEXIST)
            return folder_error(error, built);
        struct stat info {};
        if (::stat(built.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return folder_error(ENOTDIR, built);
    }
    return ok_status();
}

}  // namespace tavrinel::platform::posix
