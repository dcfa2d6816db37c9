// A session bus is there when its address is set, or when the per-user bus socket exists in
// $XDG_RUNTIME_DIR; GIO would otherwise start a bus daemon of its own.
#include "platform/linux/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace tavrinel::platform::linux_host {

bool session_bus_available() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0')
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0')
        return false;
    struct stat info {};
    const std::string socket_path = std::string(runtime) + "/bus";
    return stat(socket_path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace tavrinel::platform::linux_host
