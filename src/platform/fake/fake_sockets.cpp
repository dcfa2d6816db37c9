// The fake sockets' answers; the call log is the only state.
#include "platform/fake/fake_sockets.h"

namespace tavrinel::platform::fake {

Result<std::unique_ptr<ListeningSocket>> FakeSockets::listen_tcp_ipv4(std::uint16_t port,
                                                                      int /*backlog*/) {
    if (auto error = call("sockets.listen_tcp_ipv4", std::to_string(port)))
        return fail(*error);
    return fail("Operation not supported");
}

Result<std::string> FakeSockets::outbound_ipv4_address() {
    if (auto error = call("sockets.outbound_ipv4_address"))
        return fail(*error);
    return std::string(kOutboundAddress);
}

}  // namespace tavrinel::platform::fake
