// Names of the message types and pairing states as the wire and the error texts spell them.
#include "sync_server/sync_message.h"

#include <array>
#include <cstdlib>

namespace tavrinel::sync_server {
namespace {

// Must follow the order of SyncMessage's alternatives, since a variant index selects the name.
constexpr std::array<std::string_view, kSyncMessageTypeCount> kWireNames = {"pair_request",
                                                                            "request_clips",
                                                                            "request_detail",
                                                                            "send_to_desktop",
                                                                            "send_image_to_desktop",
                                                                            "ping",
                                                                            "clips_response",
                                                                            "detail_response",
                                                                            "new_clip",
                                                                            "pairing_status",
                                                                            "confirm",
                                                                            "pong"};

// The same order as kWireNames and SyncMessage.
constexpr std::array<std::string_view, kSyncMessageTypeCount> kTypeNames = {
    "PairRequest", "RequestClips",  "RequestDetail",  "SendToDesktop", "SendImageToDesktop",
    "Ping",        "ClipsResponse", "DetailResponse", "NewClip",       "PairingStatus",
    "Confirm",     "Pong"};

}  // namespace

// An out-of-range index aborts rather than reading past the array.
std::string_view sync_message_wire_name(std::size_t index) {
    if (index >= kWireNames.size())
        std::abort();
    return kWireNames[index];
}

std::string_view sync_message_type_name(std::size_t index) {
    if (index >= kTypeNames.size())
        std::abort();
    return kTypeNames[index];
}

// Every enumerator returns inside the switch. The abort below is reached only by a value outside
// the enum.
std::string_view pairing_state_name(PairingState state) {
    switch (state) {
        case PairingState::pending:
            return "pending";
        case PairingState::approved:
            return "approved";
        case PairingState::rejected:
            return "rejected";
    }
    std::abort();
}

}  // namespace tavrinel::sync_server
