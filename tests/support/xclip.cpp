// The command lines of xclip on the CLIPBOARD selection.
#include "support/xclip.h"

#include <vector>

namespace tavrinel::test {
namespace {

// Builds xclip's argument list with the CLIPBOARD selection. An empty target adds no "-t", which
// the header documents as plain text.
std::vector<std::string> xclip_command(const char* direction, const std::string& target) {
    std::vector<std::string> argv = {"xclip", "-selection", "clipboard", direction};
    if (!target.empty())
        argv.insert(argv.end(), {"-t", target});
    return argv;
}

}  // namespace

ProgramRun xclip_copy(const XSession& session, const std::string& bytes,
                      const std::string& target) {
    // The bytes reach xclip on its standard input through session.run, so the copy happens on this
    // session's DISPLAY.
    return session.run(xclip_command("-i", target), bytes);
}

ProgramRun xclip_paste(const XSession& session, const std::string& target) {
    return session.run(xclip_command("-o", target));
}

}  // namespace tavrinel::test
