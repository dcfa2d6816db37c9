// Turns the application context into what the Linux desktop host needs: the window "main",
// the asset protocol over the embedded table, and the allow-list as the built-in gate.
#pragma once

#include <memory>

#include "app/app_config.h"
#include "platform/linux/host_context.h"

namespace tavrinel::platform::linux_host {

// `context.assets` must outlive the result.
std::unique_ptr<HostContext> host_context_from_app(const app::GeneratedContext& context);

}  // namespace tavrinel::platform::linux_host
