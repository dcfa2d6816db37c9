// Fake Sockets: records every call and opens nothing. Listening always fails; the outbound
// address is a fixed documentation address unless a failure is injected.
#pragma once

#include "platform/api/sockets.h"
#include "platform/fake/recorder.h"

namespace tavrinel::platform::fake {

// Entries: "sockets.listen_tcp_ipv4(<port>)", "sockets.outbound_ipv4_address".
class FakeSockets : public Sockets, private Recorder {
  public:
    static constexpr const char* kOutboundAddress = "192.0.2.10";

    explicit FakeSockets(CallLog& log) : Recorder(log) {}

    // Fails with the injected failure, else with "Operation not supported".
    Result<std::unique_ptr<ListeningSocket>> listen_tcp_ipv4(std::uint16_t port,
                                                             int backlog) override;
    Result<std::string> outbound_ipv4_address() override;
};

}  // namespace tavrinel::platform::fake
