// The pause between checks starts short, so a condition that soon holds costs little time, and
// grows to a tenth of a second, so a long wait leaves the machine to what it waits for.
#include "support/eventually.h"

#include <algorithm>
#include <thread>

namespace tavrinel::test {

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::chrono::milliseconds pause{2};
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
    return true;
}

}  // namespace tavrinel::test
