// mkdtemp gives each folder a name nobody else holds, so tests and benchmarks running in
// parallel never share one.
#include "support/temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>

namespace tavrinel::test {

TempFolder::TempFolder() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    // mkdtemp replaces the XXXXXX in place, so `pattern` must be a writable string; /tmp is used
    // when temp_directory_path fails.
    std::string pattern = ((error ? std::filesystem::path("/tmp") : base) / "tavrinel-test-XXXXXX");
    // mkdtemp creates the folder with mode 0700 and fails rather than reuse an existing name.
    if (mkdtemp(pattern.data()) == nullptr) {
        const std::string reason = std::generic_category().message(errno);
        std::fprintf(stderr, "Cannot create a temporary folder %s: %s\n", pattern.c_str(),
                     reason.c_str());
        std::abort();
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    remove();
}

// The source is left with an empty path, so its destructor removes nothing.
TempFolder::TempFolder(TempFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
    if (this != &other) {
        // The folder this object held is removed first, so it is not left behind.
        remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

void TempFolder::remove() {
    // The path is empty after a move.
    if (path_.empty())
        return;
    std::error_code ignored;
    // Errors are ignored here because this runs in the destructor.
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tavrinel::test
