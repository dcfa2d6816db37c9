// A private X session for tests and benchmarks: Xvfb on a display number it picks itself
// (-displayfd, so parallel runs never collide), openbox when asked, and the environment that
// children (and, when entered, this process) run in. Everything ends with the object.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "support/environment.h"
#include "support/home_folders.h"
#include "support/program.h"

namespace tavrinel::test {

struct XSessionOptions {
    // openbox, for tests of focus, the active window and window states, as a desktop has one.
    bool window_manager = false;
    // HOME and the XDG folders of the session's own (see HomeFolders).
    bool private_home = false;
};

// The screen of every session.
inline constexpr int kScreenWidth = 1920;
inline constexpr int kScreenHeight = 1080;

class XSession {
  public:
    // Starts Xvfb and returns once it accepts clients and, when asked, once openbox manages
    // new windows. Fails with the reason.
    static Result<std::unique_ptr<XSession>> start(XSessionOptions options = {});
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    const std::string& display() const { return display_; }
    // Null without private_home.
    const HomeFolders* home() const { return home_ ? &*home_ : nullptr; }

    // What children get over this process's environment: DISPLAY of this server,
    // GDK_BACKEND=x11 and NO_AT_BRIDGE=1, no Wayland display and no session bus, and the
    // private home's variables when there is one.
    const EnvironmentChanges& environment() const { return environment_; }
    // Makes that environment this process's own, for GUI code run inside the test.
    void enter() const { environment_.apply(); }

    // run_program and Peer::start in this session's environment.
    ProgramRun run(const std::vector<std::string>& argv, const std::string& input = "") const;
    Result<Peer> start_peer(const std::vector<std::string>& argv,
                            PeerOutput output = PeerOutput::kStdout) const;

  private:
    XSession(std::optional<HomeFolders> home) : home_(std::move(home)) {}

    std::optional<HomeFolders> home_;
    std::string display_;
    EnvironmentChanges environment_;
    // Ended in reverse order: the window manager before its server.
    std::optional<Peer> server_;
    std::optional<Peer> window_manager_;
};

}  // namespace tavrinel::test
