// Wires the application onto the Linux desktop host: the window "main", the asset protocol over
// the embedded table, and the allow-list as the built-in gate. Neither side knows the other.
#pragma once

#include <memory>

#include "app/app_config.h"
#include "platform/linux/host_context.h"

namespace tavrinel::composition {

// `context.assets` must outlive the result.
std::unique_ptr<platform::linux_host::HostContext> host_context_from_app(
    const app::GeneratedContext& context);

}  // namespace tavrinel::composition
