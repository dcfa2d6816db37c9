// xclip as the other program on a session's CLIPBOARD: an independent client that copies and
// pastes text, HTML and images the way desktop applications do.
#pragma once

#include <string>

#include "support/program.h"
#include "support/x11_session.h"

namespace tavrinel::test {

// Copies `bytes`, offered as `target` ("" for text). xclip stays behind as the owner; what is
// waited for is its first process, which ends once it has read the bytes.
ProgramRun xclip_copy(const XSession& session, const std::string& bytes,
                      const std::string& target = "");
// Reads the clipboard as `target` ("" for text).
ProgramRun xclip_paste(const XSession& session, const std::string& target = "");

}  // namespace tavrinel::test
