// A WebDriver session of WebKitWebDriver with the real program: the driver starts it in
// automation mode, and scripts run in its page. Plain HTTP/1.1 over a loopback socket.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/environment.h"
#include "support/program.h"

namespace tavrinel::bench {

class WebDriverSession {
  public:
    // Starts the driver with `environment` and a session with `program`; throws on failure.
    WebDriverSession(const std::string& program, const test::EnvironmentChanges& environment);
    ~WebDriverSession();
    WebDriverSession(const WebDriverSession&) = delete;
    WebDriverSession& operator=(const WebDriverSession&) = delete;

    // Runs `script` as an asynchronous script (its last argument is the callback) and gives
    // the value it called back with; throws on a driver error.
    nlohmann::json run_async(const std::string& script, const nlohmann::json& args);
    // The driver's process; the program is one of its children.
    pid_t driver_pid() const { return driver_.pid(); }

  private:
    nlohmann::json request(const std::string& method, const std::string& path,
                           const nlohmann::json& body);

    int port_ = 0;
    test::Peer driver_;
    std::string session_;
};

}  // namespace tavrinel::bench
