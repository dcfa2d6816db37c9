// One running instance per user: the first holds a lock file and listens on a Unix socket in a
// private folder; a later launch sends it its arguments and working folder, then ends.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/api/app.h"
#include "platform/api/single_instance.h"
#include "platform/linux/launch_message.h"

namespace tavrinel::platform::linux_host {

// Launch connections the listener serves at once; one more drops the oldest of them.
inline constexpr std::size_t kMaxPendingLaunches = 16;
// Time one connection has, from its accept, to deliver its whole launch message.
inline constexpr std::chrono::milliseconds kLaunchDeliveryLimit{2000};
// Time a later launch waits for the running instance's answer once it is connected.
inline constexpr std::chrono::milliseconds kAnswerPatience{5000};

// Where the guard lives: $XDG_RUNTIME_DIR/<identifier> when that is set, else `fallback`.
std::filesystem::path single_instance_folder(const std::string& identifier,
                                             const std::filesystem::path& fallback);

class SocketSingleInstance : public SingleInstance {
  public:
    // `folder` is created private (0700), however long its path; `post_to_main` runs the
    // handler on the main thread; `args` are what this launch hands over when another runs.
    SocketSingleInstance(std::filesystem::path folder, std::function<Status(Task)> post_to_main,
                         std::vector<std::string> args);
    ~SocketSingleInstance() override;
    SocketSingleInstance(const SocketSingleInstance&) = delete;
    SocketSingleInstance& operator=(const SocketSingleInstance&) = delete;

    // Fails, besides the folder's own errors, with "The running Tavrinel instance did not
    // answer within 5 seconds." when the running one takes the connection but not the launch.
    Result<bool> claim(SecondInstanceHandler handler) override;

    std::filesystem::path socket_path() const { return folder_ / "instance.sock"; }

  private:
    struct PendingLaunch;

    Status open_folder();
    Result<bool> hand_over();
    void listen_loop();
    void accept_launches(std::deque<PendingLaunch>& pending);
    // Reads what has arrived; true once the connection is finished with.
    bool serve(PendingLaunch& launch);

    std::filesystem::path folder_;
    std::function<Status(Task)> post_to_main_;
    std::vector<std::string> args_;
    SecondInstanceHandler handler_;
    int folder_fd_ = -1;
    int lock_fd_ = -1;
    int listen_fd_ = -1;
    int wake_fds_[2] = {-1, -1};
    std::thread listener_;
};

}  // namespace tavrinel::platform::linux_host
