// What the core asks of the operating system itself: folders (private or not), private empty
// files, files that replace their target in one step, reading and moving files, following
// links, the access of a file, a thread with a stack of a given size, and standard error.
// Errors are the system's texts; every fixed text stays with the caller.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/api/file_reader.h"
#include "platform/api/pending_file.h"

namespace tavrinel::platform {

// What read_file found at a path.
struct FileRead {
    enum class Outcome { kRead, kMissing, kRefused };
    Outcome outcome = Outcome::kMissing;
    std::string bytes;    // kRead: the content
    std::string refusal;  // kRefused: why, e.g. "not a regular file"
};

class SystemIo {
  public:
    virtual ~SystemIo() = default;

    // Creates `folder` and every missing folder above it, each readable by this user only
    // (0700 on POSIX); existing folders are kept as they are. The one failure text is the
    // system's text and the part of the path that could not be made, e.g.
    // "Not a directory: /home/a/plain-file".
    [[nodiscard]] virtual Status create_private_folder(const std::filesystem::path& folder) = 0;

    // Creates `folder` and every missing folder above it with the system's default access, for
    // folders a person chose; existing folders are kept. Fails with the system's text alone,
    // e.g. "Not a directory".
    [[nodiscard]] virtual Status create_folders(const std::filesystem::path& folder) = 0;

    // Makes an empty file at `path`, readable and writable by this user only (0600 on POSIX),
    // when nothing is there; whatever is there already (a file, a link, anything else) is kept
    // as it is. Fails with the system's text, e.g. "No such file or directory" for a missing
    // folder.
    [[nodiscard]] virtual Status create_private_file(const std::filesystem::path& path) = 0;

    // Starts a new file in the folder of `target` (which must exist); `target` is replaced
    // only when the returned file is committed.
    [[nodiscard]] virtual Result<PendingFile> create_file(const std::filesystem::path& target,
                                                          FileAccess access) = 0;

    // The whole content of `path` when it is a regular file (symbolic links followed) of at
    // most `max_bytes`; anything else is refused without being read or waited for (a FIFO, a
    // device). Fails with the system's text.
    [[nodiscard]] virtual Result<FileRead> read_file(const std::filesystem::path& path,
                                                     std::size_t max_bytes) = 0;

    // Opens `path` for reading from its start, without waiting for a writer or a device, and
    // says what it opened; fails with the system's text, a missing file included.
    [[nodiscard]] virtual Result<std::unique_ptr<FileReader>> open_file(
        const std::filesystem::path& path) = 0;

    // The path that `path` names once every symbolic link at its end is followed (a link's
    // relative target taken from the link's folder), and what is there: FileKind::missing for
    // nothing, as at the end of a dangling link. A path that is no link is given back as it
    // is. Fails with the system's text, e.g. for a loop of links.
    struct LinkTarget {
        std::filesystem::path path;
        FileKind kind = FileKind::missing;
    };
    [[nodiscard]] virtual Result<LinkTarget> follow_links(const std::filesystem::path& path) = 0;

    // Renames `from` to `to`, replacing a file at `to`.
    [[nodiscard]] virtual Status move_file(const std::filesystem::path& from,
                                           const std::filesystem::path& to) = 0;

    // Runs `job` on a new thread with a stack of at least `stack_bytes` and waits for it to end.
    // Fails, without running `job`, when no such thread can be made. `job` must not throw.
    [[nodiscard]] virtual Status run_on_new_thread(std::size_t stack_bytes,
                                                   const std::function<void()>& job) = 0;

    // Writes `bytes` to standard error in one piece where the system allows; failures are
    // ignored, as there is nowhere left to report them.
    virtual void write_standard_error(std::string_view bytes) noexcept = 0;
};

}  // namespace tavrinel::platform
