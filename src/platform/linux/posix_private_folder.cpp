// create_private_folder: mkdir each part of the path in turn, so there is no window between
// checking and making; a part that is already there must be a folder (symbolic links followed).
// restrict_tree_to_owner: one walk that does not follow links, chmod on what it finds.
#include "platform/linux/posix_private_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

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

Status restrict_tree_to_owner(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::optional<Error> first;
    const auto restrict = [&first](const fs::path& path, fs::file_type type) {
        const fs::perms mode = type == fs::file_type::directory
                                   ? fs::perms::owner_all
                                   : fs::perms::owner_read | fs::perms::owner_write;
        std::error_code error;
        fs::permissions(path, mode, fs::perm_options::replace, error);
        if (error && !first)
            first = folder_error(error.value(), path);
    };
    std::error_code error;
    restrict(folder, fs::file_type::directory);
    fs::recursive_directory_iterator entries(folder, fs::directory_options::none, error);
    if (error)
        return folder_error(error.value(), folder);
    for (const fs::recursive_directory_iterator end; entries != end; entries.increment(error)) {
        if (error) {
            if (!first)
                first = folder_error(error.value(), folder);
            break;
        }
        const fs::file_type type = entries->symlink_status(error).type();
        if (!error && (type == fs::file_type::directory || type == fs::file_type::regular))
            restrict(entries->path(), type);
    }
    if (first)
        return std::move(*first);
    return ok_status();
}

}  // namespace tavrinel::platform::posix
