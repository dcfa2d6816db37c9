// The processes a program has started, as /proc shows them: for measuring a program with its
// helpers (a browser engine's web processes) and for waiting until all of them have ended.
#pragma once

#include <sys/types.h>

#include <vector>

namespace tavrinel::test {

// Every process whose parent chain leads to `root`, `root` included; zombies left out.
std::vector<pid_t> process_tree(pid_t root);

// True while `pid` exists and has not ended (a zombie has ended).
bool is_running(pid_t pid);

}  // namespace tavrinel::test
