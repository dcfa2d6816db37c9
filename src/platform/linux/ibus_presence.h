// Whether an IBus daemon serves this session: the emoji panel behind the emoji keys on Linux.
// The daemon's address file is looked up where IBus clients look for it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tavrinel::platform::linux_host {

struct IbusEnvironment {
    std::optional<std::string> address_file;     // IBUS_ADDRESS_FILE
    std::optional<std::string> wayland_display;  // WAYLAND_DISPLAY
    std::optional<std::string> display;          // DISPLAY
    std::optional<std::string> config_home;      // XDG_CONFIG_HOME
    std::optional<std::string> home;             // HOME
    std::string machine_id;
};

// The environment of this process and the machine id of /var/lib/dbus or /etc.
IbusEnvironment current_ibus_environment();

// IBUS_ADDRESS_FILE, else <config>/ibus/bus/<machine id>-<host>-<display number>, with host
// "unix" for a local display; none without a config folder.
std::optional<std::filesystem::path> ibus_address_file(const IbusEnvironment& environment);

// True when the address file names an IBUS_DAEMON_PID that is a live process.
bool ibus_daemon_running(const IbusEnvironment& environment);

}  // namespace tavrinel::platform::linux_host
