// The folders live below one TempFolder, so they go away with it.
#include "support/home_folders.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace tavrinel::test {

HomeFolders::HomeFolders() {
    std::error_code error;
    // The loop stops creating at the first failure because the error is kept; create_directory
    // reports no error for a folder that already exists.
    for (const auto& folder : {home(), data_home(), config_home(), cache_home(), runtime_dir()}) {
        if (!error)
            std::filesystem::create_directory(folder, error);
    }
    // permissions sets the mode exactly, whatever the umask was when the folder was created.
    if (!error)
        std::filesystem::permissions(runtime_dir(), std::filesystem::perms::owner_all, error);
    if (error) {
        std::fprintf(stderr, "Cannot create the home folders in %s: %s\n", root_.path().c_str(),
                     error.message().c_str());
        // A test without its own folders would run against the user's, so the process ends instead
        // of going on.
        std::abort();
    }
}

EnvironmentChanges HomeFolders::environment() const {
    EnvironmentChanges changes;
    changes.set("HOME", home());
    changes.set("XDG_DATA_HOME", data_home());
    changes.set("XDG_CONFIG_HOME", config_home());
    changes.set("XDG_CACHE_HOME", cache_home());
    changes.set("XDG_RUNTIME_DIR", runtime_dir());
    return changes;
}

}  // namespace tavrinel::test
