// Reading the address file: "KEY=value" lines, of which IBUS_DAEMON_PID names the daemon.
// A pid is alive when signal 0 reaches it (or is refused for lack of permission).
#include "platform/linux/ibus_presence.h"

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tavrinel::platform::linux_host {
namespace {

// An unset variable becomes nullopt, which is distinct from a variable that is set but empty.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

// Strips spaces, tabs, CR and LF at both ends, so "abc\n" gives "abc". A text made only of these
// characters gives "".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Reads the whole file; nullopt only when it cannot be opened, and an empty file gives "".
std::optional<std::string> file_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

IbusEnvironment current_ibus_environment() {
    IbusEnvironment environment{variable("IBUS_ADDRESS_FILE"),
                                variable("WAYLAND_DISPLAY"),
                                variable("DISPLAY"),
                                variable("XDG_CONFIG_HOME"),
                                variable("HOME"),
                                "machine-id"};
    // The first file that opens wins, even if its content is empty. When neither opens, the
    // literal "machine-id" remains.
    for (const char* path : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        if (auto id = file_text(path)) {
            environment.machine_id = trimmed(*id);
            break;
        }
    }
    return environment;
}

std::optional<std::filesystem::path> ibus_address_file(const IbusEnvironment& environment) {
    // A non-empty IBUS_ADDRESS_FILE is used as it stands; an empty one counts as unset.
    if (environment.address_file && !environment.address_file->empty())
        return std::filesystem::path(*environment.address_file);
    std::string host = "unix";
    std::string number = "0";
    // WAYLAND_DISPLAY wins over DISPLAY, and its whole value is the number, so "wayland-0" gives
    // "<id>-unix-wayland-0". An empty value still replaces "0".
    if (environment.wayland_display) {
        number = *environment.wayland_display;
    } else if (environment.display) {
        // ":1.0" gives host unix and number "1", and "remote:2" gives host "remote" and number
        // "2". A value without a colon becomes the host, and the number stays "0".
        const std::string& display = *environment.display;
        const auto colon = display.find(':');
        if (colon != std::string::npos) {
            if (colon > 0)
                host = display.substr(0, colon);
            number = display.substr(colon + 1);
            number = number.substr(0, number.find('.'));
        } else if (!display.empty()) {
            host = display;
        }
    }
    // XDG_CONFIG_HOME comes first, else HOME/.config; when both are empty or unset there is no
    // path.
    std::filesystem::path config;
    if (environment.config_home && !environment.config_home->empty()) {
        config = *environment.config_home;
    } else if (environment.home && !environment.home->empty()) {
        config = std::filesystem::path(*environment.home) / ".config";
    } else {
        return std::nullopt;
    }
    return config / "ibus" / "bus" / (environment.machine_id + "-" + host + "-" + number);
}

bool ibus_daemon_running(const IbusEnvironment& environment) {
    const auto path = ibus_address_file(environment);
    if (!path)
        return false;
    const auto text = file_text(*path);
    if (!text)
        return false;
    std::istringstream lines(*text);
    constexpr std::string_view kPidKey = "IBUS_DAEMON_PID=";
    // Only the first IBUS_DAEMON_PID= line decides. No such line, no digits or a pid of zero or
    // below answers false. EPERM means the process exists but belongs to another user, so it
    // counts as running.
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(kPidKey, 0) != 0)
            continue;
        char* end = nullptr;
        const long pid = std::strtol(line.c_str() + kPidKey.size(), &end, 10);
        if (pid <= 0 || end == line.c_str() + kPidKey.size())
            return false;
        return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
    }
    return false;
}

}  // namespace tavrinel::platform::linux_host
