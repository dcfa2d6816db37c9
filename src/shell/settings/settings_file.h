// The settings file "desktop-settings.json": where it lives, loading it (never fails: bad
// content falls back to the defaults, with a line on standard error) and writing it safely.
#pragma once

#include <cstddef>
#include <filesystem>

#include "common/result.h"
#include "platform/api/system_io.h"
#include "shell/settings/desktop_settings.h"

namespace tavrinel::settings {

inline constexpr const char* kSettingsFileName = "desktop-settings.json";
inline constexpr const char* kSettingsBackupSuffix = ".bak";
// A settings file is a few hundred bytes; a larger one is not read at all.
inline constexpr std::size_t kMaxSettingsFileBytes = std::size_t{1} << 20;

std::filesystem::path desktop_settings_path(const std::filesystem::path& data_folder);
// Passes on the error text of a data folder that could not be determined.
Result<std::filesystem::path> desktop_settings_path(
    const Result<std::filesystem::path>& data_folder);

// A missing file gives the defaults silently. A path error, a read error, a file that is not
// read (not a regular file, or over kMaxSettingsFileBytes), text that is not UTF-8 or does not
// parse gives the defaults and one "Failed to ..." line on standard error; whatever was there
// is first kept beside it as "desktop-settings.json.bak" (a copy of text that was read; else
// the file itself, moved, a link as a link).
// A parsed record is normalised; the defaults are returned as they are.
DesktopSettings load_desktop_settings(platform::SystemIo& system,
                                      const Result<std::filesystem::path>& settings_path);

// Creates missing folders (private) and replaces the file (owner only) through a pending file
// in the same folder, so a reader sees the old or the new text, never a part. A symbolic link
// at the path is kept and its target replaced, through a pending file beside the target.
// Returns the path error, the folder's error text, the system's error text, or the refusal of a
// target that exists and is not a regular file ("The destination is a folder, ...").
Status save_desktop_settings(platform::SystemIo& system,
                             const Result<std::filesystem::path>& settings_path,
                             const DesktopSettings& settings);

}  // namespace tavrinel::settings
