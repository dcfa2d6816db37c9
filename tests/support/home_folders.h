// HOME and the XDG data, config, cache and runtime folders inside a temporary folder of their
// own, so a program under test finds none of the user's settings, history or autostart entries.
#pragma once

#include <filesystem>

#include "support/environment.h"
#include "support/temp_folder.h"

namespace tavrinel::test {

class HomeFolders {
  public:
    // Creates the folders; the runtime folder is private (0700), as the XDG rules ask.
    HomeFolders();

    std::filesystem::path home() const { return root_ / "home"; }
    std::filesystem::path data_home() const { return root_ / "data"; }
    std::filesystem::path config_home() const { return root_ / "config"; }
    std::filesystem::path cache_home() const { return root_ / "cache"; }
    std::filesystem::path runtime_dir() const { return root_ / "runtime"; }

    // HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR set to these.
    EnvironmentChanges environment() const;

  private:
    TempFolder root_;
};

}  // namespace tavrinel::test
