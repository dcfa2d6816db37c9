// The program's entry once a backend exists: records how it was launched, registers the
// runtime state, installs the handlers, builds the application context and runs the loop.
#pragma once

#include <functional>
#include <memory>

#include "common/result.h"
#include "platform/api/platform.h"
#include "shell/setup.h"

namespace tavrinel::shell {

// Builds the application context; run() calls it on a thread with an 8 MiB stack.
using ContextFactory = std::function<Result<std::unique_ptr<platform::AppContext>>()>;

inline constexpr std::size_t kContextThreadStackBytes = std::size_t{8} * 1024 * 1024;
inline constexpr int kContextFailedExitCode = 101;
inline constexpr const char* kContextThreadError = "unable to create thread with 8MiB stack";
// What a later launch prints on standard output once the running instance took it.
inline constexpr const char* kHandedOverLine =
    "Tavrinel is already running: its window was brought up.";

// Runs `factory` on a new thread with an 8 MiB stack and waits for it. Fails with
// kContextThreadError when the thread cannot be started.
Result<std::unique_ptr<platform::AppContext>> build_context_on_large_stack(
    platform::SystemIo& system, const ContextFactory& factory);

// The exit code of the process: the host's, 0 for a later launch handed to the first one,
// kContextFailedExitCode when the context could not be built.
int run(platform::Platform& platform, const ContextFactory& factory, SetupHooks hooks);

}  // namespace tavrinel::shell
