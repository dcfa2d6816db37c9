// Bytes gathered in a buffer of 8192 bytes and handed to a pending file in whole buffers, so a
// large file is written in few system calls while little of it is held at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/api/pending_file.h"

namespace tavrinel::history {

inline constexpr std::size_t kArchiveBufferBytes = 8192;

// Contract: `file` outlives the writer and is committed (after flush()) or discarded by its
// owner.
class BufferedFileWriter {
  public:
    explicit BufferedFileWriter(platform::PendingFile& file);

    // Buffers `bytes`, passing full buffers to the file; a run larger than the buffer goes to
    // the file directly. Fails with the file's error text.
    [[nodiscard]] Status write(std::string_view bytes);
    // Hands what is buffered to the file.
    [[nodiscard]] Status flush();

  private:
    platform::PendingFile& file_;
    std::string buffer_;
};

}  // namespace tavrinel::history
