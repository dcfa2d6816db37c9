// Owns the CLIPBOARD selection on a thread and connection of its own and serves what was
// offered (INCR for large data) until another client takes the selection over.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/result.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_wake_pipe.h"

namespace tavrinel::platform::x11 {

// Xlib defines Status as a macro, hence Result<void> in this file.
// One target the owner answers, e.g. {"UTF8_STRING", "UTF8_STRING", bytes}.
struct OfferedTarget {
    std::string target;
    std::string type;
    std::shared_ptr<const std::string> bytes;
};

// Invariants of the owner thread:
//  1. Only the owner thread touches its X connection after create().
//  2. The offer is dropped when a SelectionClear for a time not before our acquisition
//     arrives; requests are then refused.
//  3. An INCR transfer holds its own reference to the bytes, so a transfer begun before the
//     selection was lost runs to its end; a transfer idle for kStalledTransfer is dropped.
class X11SelectionOwner {
  public:
    static Result<std::unique_ptr<X11SelectionOwner>> create(const std::string& display_name);
    ~X11SelectionOwner();
    X11SelectionOwner(const X11SelectionOwner&) = delete;
    X11SelectionOwner& operator=(const X11SelectionOwner&) = delete;

    // Takes the selection and serves `targets`; returns once the selection is ours.
    Result<void> offer(std::vector<OfferedTarget> targets);
    // Leaves the clipboard without an owner and drops what was offered.
    Result<void> clear();
    // Whether an offer is being served (false once another client took the selection).
    bool serving();

  private:
    struct Command {
        bool clear = false;
        std::vector<OfferedTarget> targets;
        std::promise<Result<void>> done;
    };
    struct Transfer {
        ::Window requestor;
        Atom property;
        Atom type;
        std::shared_ptr<const std::string> bytes;
        size_t offset = 0;
        std::chrono::steady_clock::time_point last_activity;
    };

    X11SelectionOwner(std::unique_ptr<X11Connection> connection, std::unique_ptr<WakePipe> wake);
    Result<void> submit(Command command);
    void run();
    void run_command(Command& command);
    Result<Time> server_time();
    void handle_event(XEvent& event);
    void answer_request(const XSelectionRequestEvent& request);
    bool serve_target(const XSelectionRequestEvent& request, Atom property);
    void continue_transfer(const XPropertyEvent& event);
    void drop_stalled_transfers();
    void forget_requestor_if_idle(::Window requestor);

    std::unique_ptr<X11Connection> connection_;
    std::unique_ptr<WakePipe> wake_;
    ::Window window_;
    Atom clipboard_;
    Atom targets_atom_;
    Atom timestamp_atom_;
    Atom incr_atom_;
    Atom time_property_;
    size_t chunk_size_;

    std::mutex mutex_;  // guards commands_, stopping_, serving_
    std::deque<Command> commands_;
    bool stopping_ = false;
    bool serving_ = false;

    // Owner-thread state.
    std::vector<OfferedTarget> offer_;
    Time acquired_ = CurrentTime;
    std::vector<Transfer> transfers_;

    std::thread thread_;
};

}  // namespace tavrinel::platform::x11
