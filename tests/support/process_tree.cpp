// Reads the state and parent of each process from /proc/<pid>/stat; the command name before
// them is skipped by its closing parenthesis, since the name itself may hold any character.
#include "support/process_tree.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace tavrinel::test {
namespace {

struct ProcessState {
    char state = 0;
    pid_t parent = 0;
};

// After "comm)" the fields are separated by spaces, state first and then the parent pid; "42 (a)
// b) S 7 ..." gives state 'S' and parent 7 because rfind takes the last ')'.
std::optional<ProcessState> read_state(const std::filesystem::path& stat_file) {
    std::ifstream stat(stat_file);
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    const std::size_t close_paren = line.rfind(')');
    // This keeps substr from starting past the end of a short or truncated line.
    if (close_paren == std::string::npos || close_paren + 2 > line.size())
        return std::nullopt;
    std::istringstream rest(line.substr(close_paren + 2));
    ProcessState state;
    rest >> state.state >> state.parent;
    return state;
}

bool ended(char state) {
    // 'Z' is a zombie and 'X' a dead process; both count as ended.
    return state == 'Z' || state == 'X';
}

}  // namespace

std::vector<pid_t> process_tree(pid_t root) {
    std::map<pid_t, pid_t> parent;
    std::error_code error;
    // If /proc cannot be read, the error is set, the loop never runs and the tree comes back
    // empty.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        // Only names made entirely of digits are processes; entries such as "self" are skipped.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto state = read_state(entry.path() / "stat");
        if (state && !ended(state->state))
            parent[std::stoi(name)] = state->parent;
    }
    std::vector<pid_t> tree;
    for (const auto& [pid, ppid] : parent) {
        // The walk goes up the chain until pid 1 or a parent not in the map, which gives 0; `root`
        // matches on its first step, so it is included. With parents 50→40→10 and root 40, pid 50
        // matches on the second step.
        for (pid_t up = pid; up > 1; up = parent.contains(up) ? parent[up] : 0) {
            if (up == root) {
                tree.push_back(pid);
                break;
            }
        }
    }
    return tree;
}

bool is_running(pid_t pid) {
    const auto state = read_state("/proc/" + std::to_string(pid) + "/stat");
    return state && !ended(state->state);
}

}  // namespace tavrinel::test
