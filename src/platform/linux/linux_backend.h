// The Linux backend: every platform service for the program, built once on the main thread.
// create() says why the backend cannot start (no display, no X extension).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/api/platform.h"

namespace tavrinel::platform::linux_host {

struct BackendOptions {
    // Names the per-user data folder, the single-instance folder and the autostart entry.
    std::string identifier;
    std::string product_name;
    std::vector<std::string> command_line;
    // "--automation": WebDriver sessions may drive the window "main".
    bool automation = false;
};

class LinuxBackend {
  public:
    // Initialises GTK on the X11 backend; the calling thread becomes the main thread.
    static Result<std::unique_ptr<LinuxBackend>> create(const BackendOptions& options);
    ~LinuxBackend();
    LinuxBackend(const LinuxBackend&) = delete;
    LinuxBackend& operator=(const LinuxBackend&) = delete;

    Platform& platform() { return *platform_; }

  private:
    struct Services;
    explicit LinuxBackend(std::unique_ptr<Services> services);

    std::unique_ptr<Services> services_;
    std::unique_ptr<Platform> platform_;
};

}  // namespace tavrinel::platform::linux_host
