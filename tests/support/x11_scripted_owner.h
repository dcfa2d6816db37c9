// Test peer: a tiny X client that owns CLIPBOARD and answers as scripted, including badly
// (never answering, or stopping an INCR transfer half-way). Runs on its own thread.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace tavrinel::test {

enum class OwnerBehaviour {
    kServe,          // answers every offered target in one property
    kNeverAnswer,    // takes the selection and ignores every request
    kTruncatedIncr,  // answers offered data targets with INCR and one chunk, then stops
};

class ScriptedOwner {
  public:
    // Takes the selection on `display_name`; `targets` maps target name to bytes (the
    // property type is the target name). Returns once the selection is owned.
    ScriptedOwner(const std::string& display_name, std::map<std::string, std::string> targets,
                  OwnerBehaviour behaviour);
    ~ScriptedOwner();
    ScriptedOwner(const ScriptedOwner&) = delete;
    ScriptedOwner& operator=(const ScriptedOwner&) = delete;

    bool owns() const { return owns_; }
    // How many TARGETS requests this owner has answered.
    int targets_requests() const;
    // How many requests of any kind have reached it, answered or not.
    int requests() const;
    // How many requests for the data of `target` (not TARGETS) it has answered or refused.
    int requests_for(const std::string& target) const;

  private:
    struct State;
    std::unique_ptr<State> state_;
    bool owns_ = false;
    std::thread thread_;
};

}  // namespace tavrinel::test
