// One running instance per user: the first holds a lock file and listens on a Unix socket in a
// private folder; a later launch sends it its arguments and working folder, then ends.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/api/app.h"
#include "platform/api/single_instance.h"

namespace tavrinel::platform::linux_host {

// Where the guard lives: $XDG_RUNTIME_DIR/<identifier> when that is set, else `fallback`.
std::filesystem::path single_instance_folder(const std::string& identifier,
                                             const std::filesystem::path& fallback);

class SocketSingleInstance : public SingleInstance {
  public:
    // `folder` is created private (0700); `post_to_main` runs the handler on the main thread;
    // `args` are what this launch hands over when another instance runs.
    SocketSingleInstance(std::filesystem::path folder, std::function<Status(Task)> post_to_main,
                         std::vector<std::string> args);
    ~SocketSingleInstance() override;
    SocketSingleInstance(const SocketSingleInstance&) = delete;
    SocketSingleInstance& operator=(const SocketSingleInstance&) = delete;

    Result<bool> claim(SecondInstanceHandler handler) override;

    std::filesystem::path socket_path() const { return folder_ / "instance.sock"; }

  private:
    Status prepare_folder();
    Result<bool> hand_over();
    void listen_loop();
    void serve(int connection);

    std::filesystem::path folder_;
    std::function<Status(Task)> post_to_main_;
    std::vector<std::string> args_;
    SecondInstanceHandler handler_;
    int lock_fd_ = -1;
    int listen_fd_ = -1;
    int wake_fds_[2] = {-1, -1};
    std::thread listener_;
};

// The message a later launch sends: working folder and arguments, NUL-terminated each.
std::string encode_launch(const std::string& working_dir, const std::vector<std::string>& args);
// Splits a message; fails on one that is not made of NUL-terminated fields.
Result<std::vector<std::string>> decode_launch(const std::string& message);

}  // namespace tavrinel::platform::linux_host
