// The temporary file behind a PendingFile. Invariants:
//  1. The temporary file is created exclusively (O_EXCL) in the target's folder, so the rename
//     never crosses file systems and never takes over another writer's file.
//  2. Until the rename succeeds the target is never touched; every failure before it removes
//     the temporary file.
//  3. The content is synced before the rename and the folder after it.
#include "platform/linux/posix_pending_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/linux/system_error_text.h"

namespace tavrinel::platform::posix {
namespace {

constexpr int kNameAttempts = 100;
constexpr std::size_t kSuffixLength = 6;
constexpr std::string_view kSuffixLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::filesystem::path folder_of(const std::filesystem::path& target) {
    std::filesystem::path folder = target.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

Error errno_error() {
    return fail(system_error_text(errno));
}

Result<std::string> random_suffix() {
    unsigned char bytes[kSuffixLength];
    std::size_t done = 0;
    while (done < sizeof bytes) {
        const ssize_t got = ::getrandom(bytes + done, sizeof bytes - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno_error();
        }
        done += static_cast<std::size_t>(got);
    }
    std::string suffix;
    for (unsigned char byte : bytes)
        suffix.push_back(kSuffixLetters[byte % kSuffixLetters.size()]);
    return suffix;
}

// Fsyncs a folder so a rename in it survives a crash. A file system that cannot sync folders
// says EINVAL; there is nothing more to do then.
Status sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno_error();
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const int sync_error = errno;
    ::close(fd);
    if (!synced)
        return fail(system_error_text(sync_error));
    return ok_status();
}

class PosixPendingFile final : public PendingFileHandle {
  public:
    PosixPendingFile(int fd, std::filesystem::path temporary, std::filesystem::path target)
        : fd_(fd), temporary_(std::move(temporary)), target_(std::move(target)) {}
    PosixPendingFile(const PosixPendingFile&) = delete;
    PosixPendingFile& operator=(const PosixPendingFile&) = delete;
    ~PosixPendingFile() override { discard(); }

    Status write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return errno_error();
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return ok_status();
    }

    Status commit() override {
        if (::fsync(fd_) != 0)
            return discard_after_error();
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0)
            return discard_after_error();
        if (::rename(temporary_.c_str(), target_.c_str()) != 0)
            return discard_after_error();
        settled_ = true;
        return sync_folder(folder_of(target_));
    }

    void discard() noexcept override {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (!settled_) {
            ::unlink(temporary_.c_str());
            settled_ = true;
        }
    }

  private:
    // Keeps errno's text, then removes the temporary file.
    Error discard_after_error() {
        Error error = errno_error();
        discard();
        return error;
    }

    int fd_;
    std::filesystem::path temporary_;
    std::filesystem::path target_;
    // The temporary file is renamed over the target or removed.
    bool settled_ = false;
};

}  // namespace

Result<PendingFile> create_pending_file(const std::filesystem::path& target, FileAccess access) {
    const bool owner_only = access == FileAccess::owner_only;
    const mode_t mode = owner_only ? (S_IRUSR | S_IWUSR) : 0666;
    const std::filesystem::path folder = folder_of(target);
    const std::string prefix = "." + target.filename().string() + ".";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        TAVRINEL_TRY(std::string suffix, random_suffix());
        std::filesystem::path temporary = folder / (prefix + suffix);
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return errno_error();
        }
        auto handle = std::make_unique<PosixPendingFile>(fd, temporary, target);
        // The umask must not narrow an owner-only file below 0600.
        if (owner_only && ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
            Error error = errno_error();
            handle->discard();
            return error;
        }
        return PendingFile(std::move(handle));
    }
    return fail(system_error_text(EEXIST));
}

}  // namespace tavrinel::platform::posix
