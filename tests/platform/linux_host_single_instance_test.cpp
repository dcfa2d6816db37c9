// The single-instance guard: a later launch reaches the first one with its arguments, a stale
// socket is taken over, the folder and socket stay private, and peers of other users are dropped.
#include "platform/linux/socket_single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "main_queue.h"
#include "support/program.h"
#include "support/temp_folder.h"

namespace tavrinel::platform::linux_host {
namespace {

namespace fs = std::filesystem;

using test::MainQueue;

class SingleInstanceTest : public ::testing::Test {
  protected:
    test::TempFolder root_;
    fs::path folder_ = root_ / "com.marrowdyne.tavrinel";
    MainQueue main_;
};

TEST_F(SingleInstanceTest, LaterLaunchHandsItsArgumentsToTheFirst) {
    SocketSingleInstance first(folder_, main_.poster(), {"tavrinel"});
    std::vector<std::string> got_args;
    std::string got_dir;
    auto claimed = first.claim([&](const std::vector<std::string>& args, const std::string& dir) {
        got_args = args;
        got_dir = dir;
    });
    ASSERT_TRUE(claimed.ok()) << claimed.error();
    EXPECT_TRUE(*claimed);

    SocketSingleInstance later(folder_, main_.poster(),
                               {"/usr/bin/tavrinel", "--open", "two words", ""});
    auto second = later.claim([](const auto&, const auto&) { ADD_FAILURE() << "not the first"; });
    ASSERT_TRUE(second.ok()) << second.error();
    EXPECT_FALSE(*second);

    main_.run_one();
    EXPECT_EQ(got_args, (std::vector<std::string>{"/usr/bin/tavrinel", "--open", "two words", ""}));
    EXPECT_EQ(got_dir, fs::current_path().string());
}

TEST_F(SingleInstanceTest, FolderAndSocketArePrivate) {
    SocketSingleInstance first(folder_, main_.poster(), {"tavrinel"});
    ASSERT_TRUE(first.claim({}).ok());
    struct stat folder {};
    struct stat socket {};
    ASSERT_EQ(stat(folder_.c_str(), &folder), 0);
    ASSERT_EQ(stat(first.socket_path().c_str(), &socket), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(socket.st_mode & 0777, 0600u);
    EXPECT_TRUE(S_ISSOCK(socket.st_mode));
}

TEST_F(SingleInstanceTest, StaleSocketOfAnEndedInstanceIsTakenOver) {
    {
        SocketSingleInstance ended(folder_, main_.poster(), {"tavrinel"});
        ASSERT_TRUE(ended.claim({}).ok());
    }
    // A socket file left behind by a crash, with nobody holding the lock.
    fs::create_directories(folder_);
    ASSERT_EQ(
        system(("/usr/bin/python3 -c \"import socket; s=socket.socket(socket.AF_UNIX); s.bind('" +
                (folder_ / "instance.sock").string() + "')\"")
                   .c_str()),
        0);
    SocketSingleInstance next(folder_, main_.poster(), {"tavrinel"});
    auto claimed = next.claim({});
    ASSERT_TRUE(claimed.ok()) << claimed.error();
    EXPECT_TRUE(*claimed);
}

TEST_F(SingleInstanceTest, PeerOfAnotherUserIsDropped) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    SocketSingleInstance first(folder_, main_.poster(), {"tavrinel"});
    bool called = false;
    ASSERT_TRUE(first.claim([&](const auto&, const auto&) { called = true; }).ok());
    // Open the way so that only the peer check stands between the other user and the guard.
    fs::permissions(root_.path(), fs::perms::all);
    fs::permissions(folder_, fs::perms::all);
    fs::permissions(first.socket_path(), fs::perms::all);
    const std::string client =
        "import socket,struct,sys\n"
        "s=socket.socket(socket.AF_UNIX)\n"
        "s.connect(sys.argv[1])\n"
        "m=b'/\\0tavrinel\\0'\n"
        "try:\n"
        "    s.sendall(struct.pack('<I',len(m))+m)\n"
        "    sys.exit(0 if s.recv(1)==b'' else 3)\n"
        "except (BrokenPipeError, ConnectionResetError):\n"
        "    sys.exit(0)\n";
    const int status =
        test::run_program({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                           "/usr/bin/python3", "-c", client, first.socket_path().string()},
                          {})
            .exit_code;
    EXPECT_EQ(status, 0) << "the other user's launch was answered";
    EXPECT_EQ(main_.pending(), 0u);
    EXPECT_FALSE(called);
}

TEST(LaunchMessageTest, RoundTripsAndRejectsMalformedMessages) {
    const std::vector<std::vector<std::string>> cases = {
        {"/home/user"}, {"/", "tavrinel"}, {"/a b", "tavrinel", "--autostart", "", "x y z"}};
    for (const auto& fields : cases) {
        const std::vector<std::string> args(fields.begin() + 1, fields.end());
        auto decoded = decode_launch(encode_launch(fields[0], args));
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(*decoded, fields);
    }
    EXPECT_FALSE(decode_launch("").ok());
    EXPECT_FALSE(decode_launch(std::string("no terminator")).ok());
}

TEST(SingleInstanceFolderTest, PrefersTheRuntimeFolder) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string restore = saved != nullptr ? saved : "";
    setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
    EXPECT_EQ(single_instance_folder("id", "/data/id"), fs::path("/run/user/1000/id"));
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(single_instance_folder("id", "/data/id"), fs::path("/data/id"));
    if (saved != nullptr)
        setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
}

}  // namespace
}  // namespace tavrinel::platform::linux_host
