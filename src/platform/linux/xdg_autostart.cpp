// The autostart entry: written atomically with 0600 permissions, read back with GKeyFile to tell
// whether the user switched it off, removed to disable.
#include "platform/linux/xdg_autostart.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "common/error_text.h"

namespace tavrinel::platform::linux_host {
namespace {

// Any of these characters in an argument makes quote_exec_argument wrap it in double quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// This second layer of escaping runs over the whole Exec line after quoting. The argument a"b is
// quoted as "a\"b", which becomes "a\\"b" in the file.
std::string escape_string_value(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

Result<std::filesystem::path> autostart_entry_path(const std::string& identifier) {
    std::filesystem::path config;
    const char* config_home = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME is ignored, and the path falls back to $HOME/.config.
    if (config_home != nullptr && config_home[0] == '/') {
        config = config_home;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0')
            return fail("Cannot find the home folder.");
        config = std::filesystem::path(home) / ".config";
    }
    return config / "autostart" / (identifier + ".desktop");
}

std::string quote_exec_argument(const std::string& argument) {
    std::string body;
    for (const char c : argument) {
        if (c == '%') {
            body += "%%";
            continue;
        }
        // Every character escaped here is also in kReserved, so an escaped argument is always
        // quoted as well. A % is doubled but does not force quotes, so 50% becomes 50%%, and an
        // empty argument becomes "".
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            body += '\\';
        body += c;
    }
    const bool needs_quotes =
        argument.empty() || argument.find_first_of(kReserved) != std::string::npos;
    return needs_quotes ? "\"" + body + "\"" : body;
}

std::string autostart_entry_text(const std::string& name, const std::string& executable,
                                 const std::vector<std::string>& args) {
    // The executable and each argument are quoted separately and joined with single spaces.
    std::string exec = quote_exec_argument(executable);
    for (const std::string& arg : args)
        exec += " " + quote_exec_argument(arg);
    // X-GNOME-Autostart-enabled=true is written so that is_enabled reports true right after
    // enable.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.0\n"
           "Name=" +
           escape_string_value(name) +
           "\n"
           "Exec=" +
           escape_string_value(exec) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

Result<bool> XdgAutostart::is_enabled() {
    GKeyFile* file = g_key_file_new();
    GError* error = nullptr;
    if (!g_key_file_load_from_file(file, entry_.c_str(), G_KEY_FILE_NONE, &error)) {
        // A missing file means autostart is off, not an error. The message is copied out before
        // the GError is freed.
        const bool missing = g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT);
        std::string message = error->message;
        g_error_free(error);
        g_key_file_free(file);
        if (missing)
            return false;
        return fail("Failed to read " + entry_.string() + ": " + message);
    }
    // g_key_file_get_boolean sets an error for a missing key or an unreadable value, and either
    // one gives the fallback. So a file holding only Hidden=true is off, and one with neither key
    // is on.
    auto flag = [&](const char* key, bool fallback) {
        GError* missing = nullptr;
        const gboolean value = g_key_file_get_boolean(file, "Desktop Entry", key, &missing);
        if (missing != nullptr) {
            g_error_free(missing);
            return fallback;
        }
        return value != FALSE;
    };
    const bool enabled = !flag("Hidden", false) && flag("X-GNOME-Autostart-enabled", true);
    g_key_file_free(file);
    return enabled;
}

Status XdgAutostart::enable(const std::vector<std::string>& launch_args) {
    std::error_code error;
    // create_directories succeeds when the folder already exists.
    std::filesystem::create_directories(entry_.parent_path(), error);
    if (error)
        return fail("Failed to create " + entry_.parent_path().string() + ": " + error.message());
    const std::string text = autostart_entry_text(name_, executable_, launch_args);
    const std::string temporary = entry_.string() + ".tmp";
    // The entry is created with 0600 permissions. O_TRUNC clears a .tmp left behind by an earlier
    // run that failed.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail("Failed to write " + temporary + ": " + system_error_text(errno));
    size_t written = 0;
    // The loop handles short writes and retries on EINTR. A write of 0 bytes is treated as a
    // failure, so the loop cannot spin.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const std::string message = system_error_text(errno);
            ::close(fd);
            ::unlink(temporary.c_str());
            return fail("Failed to write " + temporary + ": " + message);
        }
        written += static_cast<size_t>(n);
    }
    // fsync runs before rename so the renamed file already holds its contents on disk. close runs
    // even when fsync fails, so the descriptor is always released.
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        const std::string message = system_error_text(errno);
        ::unlink(temporary.c_str());
        return fail("Failed to write " + temporary + ": " + message);
    }
    // rename replaces the entry in one step, so a reader finds either the old whole file or the
    // new one.
    if (::rename(temporary.c_str(), entry_.c_str()) != 0) {
        const std::string message = system_error_text(errno);
        ::unlink(temporary.c_str());
        return fail("Failed to write " + entry_.string() + ": " + message);
    }
    return ok_status();
}

Status XdgAutostart::disable() {
    // A file that is already gone counts as disabled, so calling disable twice does not fail.
    if (::unlink(entry_.c_str()) != 0 && errno != ENOENT) {
        return fail("Failed to remove " + entry_.string() + ": " + system_error_text(errno));
    }
    return ok_status();
}

}  // namespace tavrinel::platform::linux_host
