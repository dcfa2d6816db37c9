// Finding the IBus daemon behind the emoji panel keys: the address file's name from the
// environment as IBus clients form it, and whether the pid it names is alive.
#include "platform/linux/ibus_presence.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "support/temp_folder.h"

namespace tavrinel::platform::linux_host {
namespace {

// Every case shares config home "/cfg", home "/home/u" and machine id "abc123", so only the
// displays vary and each expected path below can be read straight from them.
IbusEnvironment environment(std::optional<std::string> display,
                            std::optional<std::string> wayland = std::nullopt) {
    IbusEnvironment env;
    env.display = std::move(display);
    env.wayland_display = std::move(wayland);
    env.config_home = "/cfg";
    env.home = "/home/u";
    env.machine_id = "abc123";
    return env;
}

// Traces of the cases: ":12.0" keeps display number 12 and drops the screen ".0"; an empty host
// becomes "unix"; "remote:3.1" keeps host "remote" and number 3; no display at all gives "unix-0";
// a Wayland display wins over ":1" and gives "unix-wayland-0".
TEST(IbusPresenceTest, AddressFileNameFollowsTheDisplay) {
    struct Case {
        IbusEnvironment env;
        std::string path;
    };
    // Without a config home the path falls back to the home's ".config"; an explicit address file
    // is taken as it stands.
    IbusEnvironment no_config = environment(":1");
    no_config.config_home.reset();
    IbusEnvironment explicit_file = environment(":1");
    explicit_file.address_file = "/run/ibus-address";
    // Neither config home nor home is set, so no path can be formed and the result is nullopt.
    IbusEnvironment nothing = no_config;
    nothing.home.reset();
    const Case cases[] = {
        {environment(":1"), "/cfg/ibus/bus/abc123-unix-1"},
        {environment(":12.0"), "/cfg/ibus/bus/abc123-unix-12"},
        {environment("remote:3.1"), "/cfg/ibus/bus/abc123-remote-3"},
        {environment(std::nullopt), "/cfg/ibus/bus/abc123-unix-0"},
        {environment(":1", "wayland-0"), "/cfg/ibus/bus/abc123-unix-wayland-0"},
        {no_config, "/home/u/.config/ibus/bus/abc123-unix-1"},
        {explicit_file, "/run/ibus-address"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ibus_address_file(c.env), std::filesystem::path(c.path));
    EXPECT_EQ(ibus_address_file(nothing), std::nullopt);
}

TEST(IbusPresenceTest, RunningOnlyWhenTheNamedDaemonIsAlive) {
    tavrinel::test::TempFolder folder;
    IbusEnvironment env = environment(":5");
    // Points the address file into the temporary folder so the test never reads a real daemon's
    // file.
    env.config_home = folder.path().string();
    const auto file = *ibus_address_file(env);
    EXPECT_FALSE(ibus_daemon_running(env)) << "no address file";

    std::filesystem::create_directories(file.parent_path());
    auto write = [&](const std::string& text) { std::ofstream(file) << text; };
    // Names this test's own pid, which is surely alive while the check runs.
    write(
        "# This file is created by ibus-daemon, please do not modify it.\n"
        "IBUS_ADDRESS=unix:path=/tmp/ibus-socket\n"
        "IBUS_DAEMON_PID=" +
        std::to_string(::getpid()) + "\n");
    EXPECT_TRUE(ibus_daemon_running(env));

    // The child exits at once and is reaped, so its pid names a process that has ended and is no
    // longer even a zombie.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    write("IBUS_ADDRESS=unix:path=/tmp/ibus-socket\nIBUS_DAEMON_PID=" + std::to_string(child) +
          "\n");
    EXPECT_FALSE(ibus_daemon_running(env)) << "the daemon has ended";

    // A file without a pid line, an empty pid, a negative pid and a non-numeric pid each count as
    // not running.
    for (const char* text : {"IBUS_ADDRESS=unix:path=/x\n", "IBUS_DAEMON_PID=\n",
                             "IBUS_DAEMON_PID=-1\n", "IBUS_DAEMON_PID=abc\n"}) {
        write(text);
        EXPECT_FALSE(ibus_daemon_running(env)) << text;
    }
}

}  // namespace
}  // namespace tavrinel::platform::linux_host
