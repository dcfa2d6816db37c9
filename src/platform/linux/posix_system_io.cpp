// PosixSystemIo: file descriptors, rename(2), links followed by lstat(2) and readlink(2), a
// joined pthread with its stack size set, and write(2) on descriptor 2 continued after short
// writes.
#include "platform/linux/posix_system_io.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

#include "platform/linux/posix_pending_file.h"
#include "platform/linux/posix_private_folder.h"
#include "platform/linux/system_error_text.h"

namespace tavrinel::platform {
namespace posix {
namespace {

// This reads errno at once, so it must run straight after the failing call.
Error errno_error() {
    return fail(system_error_text(errno));
}

// Closes a descriptor when it leaves scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    // Closes without a check, because here it only wraps descriptors that opened successfully.
    ~Descriptor() { ::close(fd_); }
    int get() const { return fd_; }

  private:
    int fd_;
};

// Only the file-type bits of the mode are used. A symbolic link never reaches this after lstat,
// since follow_links handles it first, so a link would fall into other.
FileKind kind_of(mode_t mode) {
    if (S_ISREG(mode))
        return FileKind::regular;
    if (S_ISDIR(mode))
        return FileKind::directory;
    if (S_ISFIFO(mode))
        return FileKind::fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::device;
    if (S_ISSOCK(mode))
        return FileKind::socket;
    return FileKind::other;
}

// As many links as the kernel follows in one path (SYMLOOP_MAX on Linux).
constexpr int kMaxLinksFollowed = 40;

// A link's target; `size_hint` is the size lstat gave, which some file systems leave at 0.
Result<std::string> read_link(const std::filesystem::path& link, std::size_t size_hint) {
    // readlink neither adds a NUL nor reports truncation. A result that fills the buffer may
    // therefore be cut short, and the loop doubles the buffer and tries again. For example, a hint
    // of 0 gives 256; a result of 256 grows the buffer to 512.
    std::string target(std::max<std::size_t>(size_hint + 1, 256), '\0');
    for (;;) {
        const ssize_t got = ::readlink(link.c_str(), target.data(), target.size());
        if (got < 0)
            return errno_error();
        if (static_cast<std::size_t>(got) < target.size()) {
            target.resize(static_cast<std::size_t>(got));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

class PosixFileReader final : public FileReader {
  public:
    PosixFileReader(int fd, FileKind kind) : file_(fd), kind_(kind) {}

    FileKind kind() override { return kind_; }

    // fstat runs on each call, so the size follows a file that changes while open.
    Result<std::uint64_t> size() override {
        struct stat info {};
        if (::fstat(file_.get(), &info) != 0)
            return errno_error();
        return static_cast<std::uint64_t>(info.st_size);
    }

    // 0 means end of file. Because open_file opens with O_NONBLOCK, an empty FIFO or device gives
    // EAGAIN here, which is returned as an error.
    Result<std::size_t> read(std::span<char> buffer) override {
        for (;;) {
            const ssize_t got = ::read(file_.get(), buffer.data(), buffer.size());
            if (got >= 0)
                return static_cast<std::size_t>(got);
            if (errno != EINTR)
                return errno_error();
        }
    }

  private:
    Descriptor file_;
    FileKind kind_;
};

// The job pointer stays valid because run_on_new_thread joins the thread before it returns.
void* run_job(void* job) {
    (*static_cast<const std::function<void()>*>(job))();
    return nullptr;
}

}  // namespace

Status PosixSystemIo::create_private_folder(const std::filesystem::path& folder) {
    return posix::create_private_folder(folder);
}

// An existing folder is not an error, since create_directories just reports that nothing was made.
Status PosixSystemIo::create_folders(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return fail(error.message());
    return ok_status();
}

// An existing file counts as success; its mode is left as it is.
Status PosixSystemIo::create_private_file(const std::filesystem::path& path) {
    // c_str() would end the name at an inner NUL and make another file.
    if (path.native().find('\0') != std::string::npos)
        return fail(system_error_text(EINVAL));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return ok_status();
        return errno_error();
    }
    Descriptor file(fd);
    // The umask may have taken the owner's bits.
    if (::fchmod(file.get(), 0600) != 0)
        return errno_error();
    return ok_status();
}

Result<PendingFile> PosixSystemIo::create_file(const std::filesystem::path& target,
                                               FileAccess access) {
    return create_pending_file(target, access);
}

// A missing file gives a default FileRead instead of an error; any other open failure is an error.
Result<FileRead> PosixSystemIo::read_file(const std::filesystem::path& path,
                                          std::size_t max_bytes) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return FileRead{};
        return errno_error();
    }
    Descriptor file(fd);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return errno_error();
    // A directory is an error. A FIFO, device or socket is refused with a reason.
    if (!S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode))
            return fail(system_error_text(EISDIR));
        return FileRead{FileRead::Outcome::kRefused, {}, "not a regular file"};
    }
    const auto too_large = [max_bytes] {
        return FileRead{
            FileRead::Outcome::kRefused, {}, "larger than " + std::to_string(max_bytes) + " bytes"};
    };
    // The size is checked before reading. With max_bytes 100, a 150-byte file is refused at once.
    // A file that reports size 0 but has content is read until it passes 100 bytes, then refused.
    if (static_cast<std::uintmax_t>(info.st_size) > max_bytes)
        return too_large();
    FileRead read{FileRead::Outcome::kRead, {}, {}};
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno_error();
        }
        if (got == 0)
            return read;
        read.bytes.append(buffer, static_cast<std::size_t>(got));
        if (read.bytes.size() > max_bytes)
            return too_large();  // it grew while being read
    }
}

// Unlike read_file, a missing file here is an error.
Result<std::unique_ptr<FileReader>> PosixSystemIo::open_file(const std::filesystem::path& path) {
    // O_NONBLOCK: opening a FIFO or a device must not wait; a regular file reads as ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno_error();
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        Error error = errno_error();
        ::close(fd);
        return error;
    }
    return std::unique_ptr<FileReader>(
        std::make_unique<PosixFileReader>(fd, kind_of(info.st_mode)));
}

// Relative targets resolve against the link's own folder and are not normalized, so a link at /a/b
// pointing to "../c" gives /a/../c. Up to 40 links are followed; meeting a 41st gives ELOOP.
Result<SystemIo::LinkTarget> PosixSystemIo::follow_links(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int followed = 0;; ++followed) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return LinkTarget{current, FileKind::missing};
            return errno_error();
        }
        if (!S_ISLNK(info.st_mode))
            return LinkTarget{current, kind_of(info.st_mode)};
        if (followed == kMaxLinksFollowed)
            return fail(system_error_text(ELOOP));
        TAVRINEL_TRY(const std::string target,
                     read_link(current, static_cast<std::size_t>(info.st_size)));
        const std::filesystem::path next(target);
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
}

Status PosixSystemIo::move_file(const std::filesystem::path& from,
                                const std::filesystem::path& to) {
    // rename replaces an existing destination in one step but fails across file systems.
    if (::rename(from.c_str(), to.c_str()) != 0)
        return errno_error();
    return ok_status();
}

// The caller blocks until the job finishes; the new thread exists only to give the job a stack of
// the chosen size. If the stack size is rejected, no thread is created and that error is returned.
Status PosixSystemIo::run_on_new_thread(std::size_t stack_bytes, const std::function<void()>& job) {
    pthread_attr_t attributes;
    int error = pthread_attr_init(&attributes);
    if (error != 0)
        return fail(system_error_text(error));
    // The attributes are destroyed on every path after a successful init, whether or not the
    // thread was made.
    error = pthread_attr_setstacksize(&attributes, stack_bytes);
    pthread_t thread;
    if (error == 0)
        error =
            pthread_create(&thread, &attributes, run_job, const_cast<std::function<void()>*>(&job));
    pthread_attr_destroy(&attributes);
    if (error != 0)
        return fail(system_error_text(error));
    pthread_join(thread, nullptr);
    return ok_status();
}

// Any error other than EINTR drops the rest silently, because there is nowhere left to report it.
void PosixSystemIo::write_standard_error(std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace posix

// The function-local static is initialized once, even when several threads call this at the same
// time.
SystemIo& native_system_io() {
    // Never destroyed: threads still running at exit may write to standard error.
    static SystemIo* const io = new posix::PosixSystemIo();
    return *io;
}

}  // namespace tavrinel::platform
