// Test peers: clipboard owners that hold up a read of CLIPBOARD, for the tests of the reader's
// limits: x11_endless_incr_owner (an INCR transfer that floods, dribbles or is slow but ends)
// and the pair a read must survive, an owner that never answers and one that dribbles.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>

#include "common/result.h"
#include "support/program.h"
#include "support/x11_scripted_owner.h"
#include "support/x11_session.h"

namespace tavrinel::test {

// The pace of x11_endless_incr_owner: chunks of `chunk_bytes`, each `pause` after the reader
// took the one before; after `chunks` chunks the transfer ends, without it never.
struct IncrPace {
    std::size_t chunk_bytes = 0;
    std::chrono::milliseconds pause{0};
    std::optional<std::size_t> chunks = std::nullopt;
};

// Starts x11_endless_incr_owner in `session` and returns once it owns CLIPBOARD (it has printed
// "owned"); it prints "asked" on each request for the text and "taken BYTES" when the
// requestor of a transfer goes away. Fails with the reason.
Result<Peer> start_endless_incr_owner(const XSession& session, const IncrPace& pace);

// An owner that takes CLIPBOARD and holds up every read of it: one that never answers, or one
// that dribbles 1 KiB chunks 20 ms apart without end.
class HostileOwner {
  public:
    enum class Kind { kHangs, kDribbles };

    // Returns once it owns CLIPBOARD; fails with the reason.
    static Result<std::unique_ptr<HostileOwner>> start(const XSession& session, Kind kind);
    ~HostileOwner();
    HostileOwner(const HostileOwner&) = delete;
    HostileOwner& operator=(const HostileOwner&) = delete;

    // Whether a read has reached it yet; for the dribbling owner, reads its next line.
    bool asked();

  private:
    HostileOwner() = default;

    std::unique_ptr<ScriptedOwner> hung_;
    std::optional<Peer> dribbler_;
};

}  // namespace tavrinel::test
