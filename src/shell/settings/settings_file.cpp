// Loading and saving "desktop-settings.json" with POSIX file calls.
// Saves go through a temporary file that is synced and renamed over the target.
#include "shell/settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "common/error_text.h"
#include "common/stderr_log.h"
#include "common/utf8.h"
#include "shell/settings/settings_json.h"

namespace tavrinel::settings {
namespace {

// Closes a descriptor when it leaves scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and reports the error of close itself.
    int close_now() {
        int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

// Removes a temporary file unless it was committed by a rename.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!committed_)
            ::unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }
    void committed() { committed_ = true; }

  private:
    std::string path_;
    bool committed_ = false;
};

// Creates `folder` and its missing parents with mode 0700.
Status create_folders(const std::filesystem::path& folder) {
    if (folder.empty())
        return ok_status();
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return ok_status();
        return fail(system_error_text(ENOTDIR));
    }
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        TAVRINEL_CHECK(create_folders(folder.parent_path()));
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return fail(system_error_text(errno));
    }
    return ok_status();
}

Status write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(system_error_text(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return ok_status();
}

// Replaces `target` with `bytes` (mode 0600) via a synced temporary file in its folder.
Status replace_file(const std::filesystem::path& target, std::string_view bytes) {
    std::filesystem::path folder = target.parent_path();
    std::string pattern = (folder.empty() ? std::filesystem::path(".") : folder) /
                          ("." + target.filename().string() + ".XXXXXX");
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return fail(system_error_text(errno));
    FileDescriptor file(fd);
    TemporaryFile temporary(pattern);
    if (::fchmod(file.get(), 0600) != 0)
        return fail(system_error_text(errno));
    TAVRINEL_CHECK(write_all(file.get(), bytes));
    if (::fsync(file.get()) != 0)
        return fail(system_error_text(errno));
    if (file.close_now() != 0)
        return fail(system_error_text(errno));
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) {
        return fail(system_error_text(errno));
    }
    temporary.committed();
    return ok_status();
}

std::filesystem::path backup_path(const std::filesystem::path& settings_path) {
    std::filesystem::path backup = settings_path;
    backup += kSettingsBackupSuffix;
    return backup;
}

void report_backup_failure(const std::string& error) {
    write_stderr_line("Failed to keep a copy of Tavrinel settings: " + error);
}

// Keeps the bytes of a file that did not parse as "<file>.bak".
void keep_backup_copy(const std::filesystem::path& settings_path, std::string_view bytes) {
    Status kept = replace_file(backup_path(settings_path), bytes);
    if (!kept)
        report_backup_failure(kept.error());
}

// Keeps a file that could not be read by moving it aside as "<file>.bak".
void keep_backup_by_moving(const std::filesystem::path& settings_path) {
    if (::rename(settings_path.c_str(), backup_path(settings_path).c_str()) != 0) {
        report_backup_failure(system_error_text(errno));
    }
}

enum class ReadOutcome { ok, missing, failed };

ReadOutcome read_whole_file(const std::filesystem::path& path, std::string& bytes,
                            std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return ReadOutcome::missing;
        error = system_error_text(errno);
        return ReadOutcome::failed;
    }
    FileDescriptor file(fd);
    char buffer[8192];
    for (;;) {
        ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = system_error_text(errno);
            return ReadOutcome::failed;
        }
        if (got == 0)
            return ReadOutcome::ok;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

std::filesystem::path desktop_settings_path(const std::filesystem::path& data_folder) {
    return data_folder / kSettingsFileName;
}

Result<std::filesystem::path> desktop_settings_path(
    const Result<std::filesystem::path>& data_folder) {
    if (!data_folder)
        return fail(data_folder.error());
    return desktop_settings_path(*data_folder);
}

DesktopSettings load_desktop_settings(const Result<std::filesystem::path>& settings_path) {
    if (!settings_path) {
        write_stderr_line("Failed to resolve settings path: " + settings_path.error());
        return default_desktop_settings();
    }
    const std::filesystem::path& path = *settings_path;
    std::string bytes;
    std::string error;
    switch (read_whole_file(path, bytes, error)) {
        case ReadOutcome::missing:
            return default_desktop_settings();
        case ReadOutcome::failed:
            write_stderr_line("Failed to read Tavrinel settings: " + error);
            keep_backup_by_moving(path);
            return default_desktop_settings();
        case ReadOutcome::ok:
            break;
    }
    if (!is_valid_utf8(bytes)) {
        write_stderr_line("Failed to read Tavrinel settings: stream did not contain valid UTF-8");
        keep_backup_copy(path, bytes);
        return default_desktop_settings();
    }
    Result<DesktopSettings> parsed = parse_desktop_settings(bytes);
    if (!parsed) {
        write_stderr_line("Failed to parse Tavrinel settings: " + parsed.error());
        keep_backup_copy(path, bytes);
        return default_desktop_settings();
    }
    return normalize_desktop_settings(std::move(parsed).value());
}

Status save_desktop_settings(const Result<std::filesystem::path>& settings_path,
                             const DesktopSettings& settings) {
    if (!settings_path)
        return fail(settings_path.error());
    TAVRINEL_CHECK(create_folders(settings_path->parent_path()));
    return replace_file(*settings_path, serialize_desktop_settings(settings));
}

}  // namespace tavrinel::settings
