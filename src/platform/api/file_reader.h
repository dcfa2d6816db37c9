// An open file read once from its start, for readers that take a large file in pieces instead
// of asking for its whole content at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/result.h"
#include "platform/api/file_kind.h"

namespace tavrinel::platform {

class FileReader {
  public:
    virtual ~FileReader() = default;

    // What was opened (never FileKind::missing). Only a regular file is meant to be read: a
    // FIFO or a device was opened without waiting and may give nothing or never end.
    virtual FileKind kind() = 0;

    // The size that the file's metadata gives; the system's error text when it cannot be read.
    virtual Result<std::uint64_t> size() = 0;
    // Reads up to `buffer.size()` bytes at the current position; 0 at the end of the file.
    // Fails with the system's error text.
    virtual Result<std::size_t> read(std::span<char> buffer) = 0;
};

}  // namespace tavrinel::platform
