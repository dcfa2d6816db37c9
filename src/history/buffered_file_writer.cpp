// The archive's buffered writer over a PendingFile.
#include "history/buffered_file_writer.h"

namespace tavrinel::history {

// Reserving the full capacity up front means appends that stay within kArchiveBufferBytes never
// reallocate.
BufferedFileWriter::BufferedFileWriter(platform::PendingFile& file) : file_(file) {
    buffer_.reserve(kArchiveBufferBytes);
}

Status BufferedFileWriter::write(std::string_view bytes) {
    // A run that still fits is only appended. For example, with 8000 bytes held, a 192-byte write
    // fills the buffer exactly and nothing reaches the file yet.
    if (buffer_.size() + bytes.size() <= kArchiveBufferBytes) {
        buffer_ += bytes;
        return ok_status();
    }
    // With 8000 bytes held, a 500-byte write overflows. The 8000 bytes go out first, so file order
    // matches write order, and a failed flush ends the write with its status.
    TAVRINEL_CHECK(flush());
    if (bytes.size() >= kArchiveBufferBytes)
        return file_.write(bytes);
    buffer_ += bytes;
    return ok_status();
}

Status BufferedFileWriter::flush() {
    if (buffer_.empty())
        return ok_status();
    Status written = file_.write(buffer_);
    // The buffer is emptied even when the file write failed.
    buffer_.clear();
    return written;
}

}  // namespace tavrinel::history
