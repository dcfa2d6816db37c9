// Sockets on POSIX: IPv4 TCP listeners, their accepted streams with socket-option timeouts, and
// the outbound address found by connecting a datagram socket.
#pragma once

#include "platform/api/sockets.h"

namespace tavrinel::platform::posix {

// Holds no state; every socket it makes owns its own descriptor.
class PosixSockets final : public Sockets {
  public:
    Result<std::unique_ptr<ListeningSocket>> listen_tcp_ipv4(std::uint16_t port,
                                                             int backlog) override;
    Result<std::string> outbound_ipv4_address() override;
};

}  // namespace tavrinel::platform::posix
