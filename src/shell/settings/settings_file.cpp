// Loading and saving "desktop-settings.json" through the system's SystemIo.
// Saves go through a pending file that replaces the target only when committed.
#include "shell/settings/settings_file.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/stderr_log.h"
#include "common/user_files.h"
#include "common/utf8.h"
#include "shell/settings/settings_json.h"

namespace tavrinel::settings {
namespace {

// Puts `bytes` in place of the target of a newly created file.
Status write_whole(Result<platform::PendingFile> created, std::string_view bytes) {
    TAVRINEL_TRY(platform::PendingFile file, std::move(created));
    TAVRINEL_CHECK(file.write(bytes));
    return file.commit();
}

std::filesystem::path backup_path(const std::filesystem::path& settings_path) {
    std::filesystem::path backup = settings_path;
    backup += kSettingsBackupSuffix;
    return backup;
}

void report_backup_failure(platform::SystemIo& system, const std::string& error) {
    write_stderr_line(system, "Failed to keep a copy of Tavrinel settings: " + error);
}

// Keeps the bytes of a file that did not parse as "<file>.bak".
void keep_backup_copy(platform::SystemIo& system, const std::filesystem::path& settings_path,
                      std::string_view bytes) {
    Status kept = write_whole(
        system.create_file(backup_path(settings_path), platform::FileAccess::owner_only), bytes);
    if (!kept)
        report_backup_failure(system, kept.error());
}

// Keeps a file that could not be read, or was not read, by moving it aside as "<file>.bak":
// a link is moved as the link, so nothing outside the settings folder is renamed.
void keep_backup_by_moving(platform::SystemIo& system, const std::filesystem::path& settings_path) {
    Status moved = system.move_file(settings_path, backup_path(settings_path));
    if (!moved)
        report_backup_failure(system, moved.error());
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

DesktopSettings load_desktop_settings(platform::SystemIo& system,
                                      const Result<std::filesystem::path>& settings_path) {
    if (!settings_path) {
        write_stderr_line(system, "Failed to resolve settings path: " + settings_path.error());
        return default_desktop_settings();
    }
    const std::filesystem::path& path = *settings_path;
    Result<platform::FileRead> read = system.read_file(path, kMaxSettingsFileBytes);
    if (!read) {
        write_stderr_line(system, "Failed to read Tavrinel settings: " + read.error());
        keep_backup_by_moving(system, path);
        return default_desktop_settings();
    }
    switch (read->outcome) {
        case platform::FileRead::Outcome::kMissing:
            return default_desktop_settings();
        case platform::FileRead::Outcome::kRefused:
            // Not read (it may be a FIFO, a device, or too large to be settings), but kept.
            write_stderr_line(system,
                              "Failed to read Tavrinel settings: the file is " + read->refusal);
            keep_backup_by_moving(system, path);
            return default_desktop_settings();
        case platform::FileRead::Outcome::kRead:
            break;
    }
    const std::string& bytes = read->bytes;
    if (!is_valid_utf8(bytes)) {
        write_stderr_line(system,
                          "Failed to read Tavrinel settings: stream did not contain valid UTF-8");
        keep_backup_copy(system, path, bytes);
        return default_desktop_settings();
    }
    Result<DesktopSettings> parsed = parse_desktop_settings(bytes);
    if (!parsed) {
        write_stderr_line(system, "Failed to parse Tavrinel settings: " + parsed.error());
        keep_backup_copy(system, path, bytes);
        return default_desktop_settings();
    }
    return normalize_desktop_settings(std::move(parsed).value());
}

Status save_desktop_settings(platform::SystemIo& system,
                             const Result<std::filesystem::path>& settings_path,
                             const DesktopSettings& settings) {
    if (!settings_path)
        return fail(settings_path.error());
    TAVRINEL_CHECK(system.create_private_folder(settings_path->parent_path()));
    // A link (settings kept elsewhere) stays, and its target gets the new text.
    return write_whole(
        create_destination_file(system, *settings_path, platform::FileAccess::owner_only),
        serialize_desktop_settings(settings));
}

}  // namespace tavrinel::settings
