// The compact popup's anchor: the remembered window's caret, else the focused element found
// by a caret-finder thread within its time limit, else the pointer; then the move itself.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "common/result.h"
#include "platform/api/platform.h"

namespace tavrinel::shell::window {

// Managed state of the caret-finder threads: how long the main thread waits for an answer,
// and how many finders still run (they outlive the wait; they must not outlive the desktop).
class CaretFinders {
  public:
    static constexpr std::chrono::milliseconds kDefaultWait{40};

    explicit CaretFinders(std::chrono::milliseconds wait = kDefaultWait) : wait_(wait) {}
    std::chrono::milliseconds wait_limit() const { return wait_; }

    void started();
    void finished();
    // Blocks until every finder thread has ended.
    void wait_until_idle();

  private:
    const std::chrono::milliseconds wait_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int running_ = 0;
};

// The registered CaretFinders, registering the default one on first use.
std::shared_ptr<CaretFinders> caret_finders(platform::Platform& platform);

// Body of the caret-finder thread: the first selection's enclosing element, else the focused
// element when it is at least 1 x 1; the answer is that rectangle's (left, bottom).
std::optional<platform::Point> find_caret_position(platform::Desktop& desktop);

// The anchor point in physical pixels, trying the anchors in order; none when none answers.
std::optional<platform::Point> find_compact_anchor(platform::Platform& platform,
                                                   platform::Window& window);

// Moves `window` next to the anchor, or to its monitor's bottom-right corner without one
// (centred when that monitor is unknown). A failed move or centring is returned.
Status place_compact_window(platform::Platform& platform, platform::Window& window);

}  // namespace tavrinel::shell::window
