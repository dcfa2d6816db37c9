// One running instance per user: a later launch hands its arguments to the first and ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/result.h"

namespace tavrinel::platform {

// Runs on the first instance's main thread with the later launch's arguments and folder.
using SecondInstanceHandler =
    std::function<void(const std::vector<std::string>& args, const std::string& working_dir)>;

class SingleInstance {
  public:
    virtual ~SingleInstance() = default;

    // Claims the instance. true: this process is the first and `handler` will get later
    // launches. false: another instance runs and has been handed this launch's arguments;
    // this process should end. An error when neither could be established.
    virtual Result<bool> claim(SecondInstanceHandler handler) = 0;
};

}  // namespace tavrinel::platform
