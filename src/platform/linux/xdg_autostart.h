// Launch at sign-in through an XDG autostart entry, ~/.config/autostart/<identifier>.desktop,
// whose Exec line runs this program with the given arguments.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/api/autostart.h"

namespace tavrinel::platform::linux_host {

// $XDG_CONFIG_HOME/autostart/<identifier>.desktop (default ~/.config); fails without a home.
Result<std::filesystem::path> autostart_entry_path(const std::string& identifier);

// One Exec argument quoted by the Desktop Entry rules (double quotes where a reserved
// character appears; ", `, $ and \ escaped inside them; % doubled).
std::string quote_exec_argument(const std::string& argument);
// The whole entry text for `executable` with `args`.
std::string autostart_entry_text(const std::string& name, const std::string& executable,
                                 const std::vector<std::string>& args);

class XdgAutostart : public Autostart {
  public:
    XdgAutostart(std::filesystem::path entry, std::string name, std::string executable)
        : entry_(std::move(entry)), name_(std::move(name)), executable_(std::move(executable)) {}

    // True when the entry exists and the user has not switched it off (Hidden=true or
    // X-GNOME-Autostart-enabled=false).
    Result<bool> is_enabled() override;
    // Writes the entry through a temporary file renamed over it.
    Status enable(const std::vector<std::string>& launch_args) override;
    Status disable() override;

  private:
    std::filesystem::path entry_;
    std::string name_;
    std::string executable_;
};

}  // namespace tavrinel::platform::linux_host
