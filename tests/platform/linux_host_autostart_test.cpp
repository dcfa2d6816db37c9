// Launch at sign-in: the XDG autostart entry is written with a correctly quoted Exec line,
// honours the user's own switch, and is removed again.
#include "platform/linux/xdg_autostart.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace tavrinel::platform::linux_host {
namespace {

namespace fs = std::filesystem;

// The Exec line as a desktop environment reads it: string unescaping, then shell-like quoting.
std::vector<std::string> exec_argv(const fs::path& entry) {
    // g_key_file_get_string applies the key file's string unescaping; g_shell_parse_argv then
    // splits the result with shell-like quoting.
    GKeyFile* file = g_key_file_new();
    EXPECT_TRUE(g_key_file_load_from_file(file, entry.c_str(), G_KEY_FILE_NONE, nullptr));
    gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
    // exec is a separate allocation from g_key_file_get_string, so the key file can be freed
    // before exec is used.
    g_key_file_free(file);
    std::vector<std::string> argv;
    gchar** parsed = nullptr;
    EXPECT_TRUE(exec != nullptr && g_shell_parse_argv(exec, nullptr, &parsed, nullptr)) << exec;
    for (gchar** arg = parsed; arg != nullptr && *arg != nullptr; ++arg) {
        // Field codes: "%%" stands for a literal percent sign.
        std::string text = *arg;
        // Searching on from at + 1 after each erase keeps a doubled pair as one literal: "%%%%"
        // becomes "%%%" and then "%%".
        for (size_t at = text.find("%%"); at != std::string::npos; at = text.find("%%", at + 1)) {
            text.erase(at, 1);
        }
        argv.push_back(text);
    }
    g_strfreev(parsed);
    g_free(exec);
    return argv;
}

class AutostartTest : public ::testing::Test {
  protected:
    // Points XDG_CONFIG_HOME into the temporary folder so entry paths resolve there; the
    // destructor restores the old value or unsets it.
    AutostartTest() {
        const char* saved = std::getenv("XDG_CONFIG_HOME");
        if (saved != nullptr)
            saved_config_ = saved;
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    }
    ~AutostartTest() override {
        if (saved_config_) {
            setenv("XDG_CONFIG_HOME", saved_config_->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }

    test::TempFolder root_;
    std::optional<std::string> saved_config_;
};

TEST_F(AutostartTest, EntryPathFollowsTheConfigHome) {
    auto path = autostart_entry_path("com.marrowdyne.tavrinel");
    ASSERT_TRUE(path.ok());
    // The entry is named after the id with ".desktop" added, in the autostart folder under the
    // config home.
    EXPECT_EQ(*path, root_ / "config" / "autostart" / "com.marrowdyne.tavrinel.desktop");
}

TEST_F(AutostartTest, EntryIsWrittenSwitchedOffByTheUserAndRemoved) {
    const fs::path entry = *autostart_entry_path("com.marrowdyne.tavrinel");
    XdgAutostart autostart(entry, "Tavrinel", "/opt/tavrinel/bin/tavrinel");
    // No entry exists yet, which reads as disabled rather than as an error.
    EXPECT_EQ(autostart.is_enabled().value(), false);

    ASSERT_TRUE(autostart.enable({"--autostart"}).ok());
    ASSERT_TRUE(fs::exists(entry));
    EXPECT_EQ(autostart.is_enabled().value(), true);
    EXPECT_EQ(exec_argv(entry),
              (std::vector<std::string>{"/opt/tavrinel/bin/tavrinel", "--autostart"}));
    struct stat info {};
    ASSERT_EQ(stat(entry.c_str(), &info), 0);
    // Neither group nor others have any permission bit on the entry.
    EXPECT_EQ(info.st_mode & 0077, 0u);
    EXPECT_FALSE(fs::exists(entry.string() + ".tmp"));
    // No temporary file of any name is left beside the entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), fs::directory_iterator()),
              1);

    // The user's own switch in the entry wins.
    {
        // The closing scope flushes the appended line before is_enabled reads the file.
        std::ofstream out(entry, std::ios::app);
        out << "Hidden=true\n";
    }
    EXPECT_EQ(autostart.is_enabled().value(), false);
    // Enabling again rewrites the entry and drops the user's Hidden switch.
    ASSERT_TRUE(autostart.enable({"--autostart"}).ok());
    EXPECT_EQ(autostart.is_enabled().value(), true);

    ASSERT_TRUE(autostart.disable().ok());
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_EQ(autostart.is_enabled().value(), false);
    // Disabling when no entry exists still succeeds.
    EXPECT_TRUE(autostart.disable().ok());
}

TEST_F(AutostartTest, ExecQuotingSurvivesReservedCharacters) {
    const fs::path entry = *autostart_entry_path("quoting");
    // Spaces, a double quote, $, backticks, a backslash, a percent sign and shell metacharacters
    // must each come back as the same single argument.
    const std::vector<std::string> paths = {
        "/usr/bin/tavrinel",
        "/home/a user/My Apps/tavrinel",
        "/tmp/we\"ird/$HOME/`cmd`/back\\slash/tavrinel",
        "/tmp/100%/tavrinel",
        "/tmp/semi;colon&amp|pipe*star?q#h(p)~t/tavrinel",
    };
    for (const std::string& path : paths) {
        XdgAutostart autostart(entry, "Tavrinel", path);
        ASSERT_TRUE(autostart.enable({"--autostart"}).ok());
        EXPECT_EQ(exec_argv(entry), (std::vector<std::string>{path, "--autostart"})) << path;
    }
}

// A plain argument stays bare; a space or $ brings double quotes, with " and $ escaped by a
// backslash; % is doubled with no quotes; an empty argument becomes "".
TEST(ExecQuotingTest, QuotesOnlyWhereNeeded) {
    EXPECT_EQ(quote_exec_argument("/usr/bin/tavrinel"), "/usr/bin/tavrinel");
    EXPECT_EQ(quote_exec_argument("--autostart"), "--autostart");
    EXPECT_EQ(quote_exec_argument("a b"), "\"a b\"");
    EXPECT_EQ(quote_exec_argument("a\"b"), "\"a\\\"b\"");
    EXPECT_EQ(quote_exec_argument("$x"), "\"\\$x\"");
    EXPECT_EQ(quote_exec_argument("50%"), "50%%");
    EXPECT_EQ(quote_exec_argument(""), "\"\"");
}

}  // namespace
}  // namespace tavrinel::platform::linux_host
