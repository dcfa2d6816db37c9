// The hostile clipboard owners: the endless INCR owner program (its path is fixed at build time)
// and the scripted owner that never answers.
#include "support/x11_hostile_owner.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tavrinel::test {

// The arguments are CHUNK_BYTES, PAUSE_MS and, only when `pace.chunks` is set, CHUNKS. The peer's
// first output line must be "owned"; when read_line gives no line, the failure says "(no line)".
Result<Peer> start_endless_incr_owner(const XSession& session, const IncrPace& pace) {
    std::vector<std::string> argv = {TAVRINEL_ENDLESS_INCR_OWNER, std::to_string(pace.chunk_bytes),
                                     std::to_string(pace.pause.count())};
    if (pace.chunks)
        argv.push_back(std::to_string(*pace.chunks));
    TAVRINEL_TRY(Peer owner, session.start_peer(argv));
    const std::optional<std::string> line = owner.read_line();
    if (line != "owned")
        return fail("the endless INCR owner did not take the clipboard: " +
                    line.value_or("(no line)"));
    return owner;
}

Result<std::unique_ptr<HostileOwner>> HostileOwner::start(const XSession& session, Kind kind) {
    std::unique_ptr<HostileOwner> owner(new HostileOwner());
    // The hanging owner runs in this process on its own thread. The dribbling one is a separate
    // program sending 1 KiB chunks 20 ms apart with no CHUNKS, so its transfer never ends.
    if (kind == Kind::kHangs) {
        owner->hung_ = std::make_unique<ScriptedOwner>(
            session.display(), std::map<std::string, std::string>{{"UTF8_STRING", "never"}},
            OwnerBehaviour::kNeverAnswer);
        if (!owner->hung_->owns())
            return fail("the owner that never answers did not take the clipboard");
    } else {
        const IncrPace dribble{.chunk_bytes = 1024, .pause = std::chrono::milliseconds(20)};
        TAVRINEL_TRY(Peer peer, start_endless_incr_owner(session, dribble));
        owner->dribbler_ = std::move(peer);
    }
    return owner;
}

HostileOwner::~HostileOwner() = default;

// The hanging owner counts every request, TARGETS included. For the dribbler, each call consumes
// one output line, and any line other than "asked" gives false.
bool HostileOwner::asked() {
    if (hung_)
        return hung_->requests() > 0;
    return dribbler_->read_line() == "asked";
}

}  // namespace tavrinel::test
