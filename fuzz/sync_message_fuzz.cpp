// Fuzz harness for the phone message reader: every input must give a message or an error with
// its line and column, and every message that reads must write out and read back unchanged.
// Violations abort.

#include <cstdlib>
#include <string>
#include <string_view>

#include "sync_server/sync_message_reader.h"
#include "sync_server/sync_message_writer.h"

namespace {

using namespace tavrinel::sync_server;

void check_one(std::string_view text) {
    tavrinel::Result<SyncMessage> message = parse_sync_message(text);
    if (!message) {
        if (message.error().find(" at line ") == std::string::npos)
            std::abort();
        return;
    }
    std::string written = write_sync_message(*message);
    tavrinel::Result<SyncMessage> again = parse_sync_message(written);
    if (!again || !(*again == *message))
        std::abort();
    if (write_sync_message(*again) != written)
        std::abort();
}

}  // namespace

#include "fuzz_main.h"
