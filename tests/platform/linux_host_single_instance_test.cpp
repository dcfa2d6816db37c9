// The single-instance guard: a later launch reaches the first one with its arguments whatever
// the length of the folder path, a stale socket is taken over, the folder and socket stay
// private, peers of other users are dropped, misbehaving peers hold no launch up, and a later
// launch gives up on a running instance that does not answer.
#include "platform/linux/socket_single_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "main_queue.h"
#include "support/program.h"
#include "support/temp_folder.h"

namespace tavrinel::platform::linux_host {
namespace {

namespace fs = std::filesystem;

using test::MainQueue;

// Only keeps a broken guard from hanging the test; a working one answers at once.
constexpr auto kGenerousBound = std::chrono::seconds(30);

// A same-user connection to a socket that sends what it is told and nothing more.
class RawPeer {
  public:
    // Tests SocketSingleInstance, where the first claim of a folder returns ok true and a later
    // claim returns ok false after handing its arguments and working directory to the first. The
    // handed launch is posted to main_ and reaches the handler only when the test calls
    // main_.run_one. RawPeer and TricklingPeer connect straight to the socket as clients that
    // stall, and the listener must close them without posting anything. Other cases fake a live
    // instance by holding instance.lock and listening without accepting, leave a stale socket file
    // behind, or connect as another user. The launch encoding, framing and folder choice are also
    // checked on their own.
    explicit RawPeer(const fs::path& socket_path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copying at most size - 1 bytes keeps the last byte of the zeroed address, so a long path
        // is cut short but always terminated.
        std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
        // A failed connect is recorded rather than thrown, so tests can assert connected()
        // themselves.
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawPeer() { ::close(fd_); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& bytes) {
        // MSG_NOSIGNAL makes a send to a closed listener fail with an error instead of raising
        // SIGPIPE in the test process. The result is true only when every byte went out.
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    // True once the other end has closed the connection, waiting at most `bound`.
    bool wait_until_closed(std::chrono::seconds bound) {
        pollfd entry{fd_, POLLIN, 0};
        // The bound is given in milliseconds, so 30 seconds becomes 30000. A timeout (0) or a poll
        // error (negative) counts as not closed.
        if (::poll(&entry, 1, static_cast<int>(bound.count() * 1000)) <= 0)
            return false;
        char byte = 0;
        // After a close, recv returns 0 at end of file or -1 after a reset. A received byte means
        // the other end sent data and has not closed. MSG_DONTWAIT keeps this call from blocking.
        return ::recv(fd_, &byte, 1, MSG_DONTWAIT) <= 0;
    }

  private:
    int fd_ = -1;
    bool connected_ = false;
};

// A peer that announces a launch of 1 MiB and then sends one byte every 200 ms, until the
// listener closes it or the trickle is stopped.
class TricklingPeer {
  public:
    explicit TricklingPeer(const fs::path& socket_path) : peer_(socket_path) {
        // The header is built with an explicit length of 4 because it contains zero bytes that
        // would otherwise end the string early.
        peer_.send(std::string("\0\0\x10\0", 4));
        thread_ = std::thread([this] {
            std::unique_lock<std::mutex> held(mutex_);
            while (
                !stop_.wait_for(held, std::chrono::milliseconds(200), [&] { return stopped_; })) {
                if (!peer_.send("x"))
                    return;
            }
        });
    }
    ~TricklingPeer() {
        {
            std::lock_guard<std::mutex> held(mutex_);
            // stopped_ is set under the mutex so the predicate cannot miss it between its check
            // and the wait. The join happens before peer_ closes its socket, so the thread never
            // sends on a closed descriptor.
            stopped_ = true;
        }
        stop_.notify_all();
        thread_.join();
    }
    RawPeer& peer() { return peer_; }

  private:
    RawPeer peer_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopped_ = false;
    std::thread thread_;
};

class SingleInstanceTest : public ::testing::Test {
  protected:
    // A folder as short as a runtime folder, and one whose socket path is far over the 108
    // bytes a Unix socket address holds (a data folder under a long home path).
    std::vector<fs::path> folders() const {
        // The 120 and 60 byte components alone already exceed 108 bytes, so the second case needs
        // the guard to cope with a path that cannot be bound directly.
        return {folder_,
                root_ / std::string(120, 'h') / std::string(60, 'd') / "com.marrowdyne.tavrinel"};
    }

    test::TempFolder root_;
    // Initialised from root_, which works because root_ is declared, and so constructed, first.
    fs::path folder_ = root_ / "com.marrowdyne.tavrinel";
    MainQueue main_;
};

TEST_F(SingleInstanceTest, LaterLaunchHandsItsArgumentsToTheFirst) {
    for (const fs::path& folder : folders()) {
        SCOPED_TRACE(folder.string());
        SocketSingleInstance first(folder, main_.poster(), {"tavrinel"});
        std::vector<std::string> got_args;
        std::string got_dir;
        auto claimed =
            first.claim([&](const std::vector<std::string>& args, const std::string& dir) {
                got_args = args;
                got_dir = dir;
            });
        ASSERT_TRUE(claimed.ok()) << claimed.error();
        EXPECT_TRUE(*claimed);

        // The arguments include a space and an empty string, so the encoding must keep both
        // boundaries and empty fields.
        SocketSingleInstance later(folder, main_.poster(),
                                   {"/usr/bin/tavrinel", "--open", "two words", ""});
        auto second =
            later.claim([](const auto&, const auto&) { ADD_FAILURE() << "not the first"; });
        ASSERT_TRUE(second.ok()) << second.error();
        EXPECT_FALSE(*second);

        // Delivers the launch that later posted. The directory is this process's current path,
        // because later runs in the same process.
        main_.run_one();
        EXPECT_EQ(got_args,
                  (std::vector<std::string>{"/usr/bin/tavrinel", "--open", "two words", ""}));
        EXPECT_EQ(got_dir, fs::current_path().string());
    }
}

TEST_F(SingleInstanceTest, FolderAndSocketArePrivate) {
    for (const fs::path& folder : folders()) {
        SCOPED_TRACE(folder.string());
        SocketSingleInstance first(folder, main_.poster(), {"tavrinel"});
        auto claimed = first.claim({});
        ASSERT_TRUE(claimed.ok()) << claimed.error();
        struct stat folder_info {};
        struct stat socket_info {};
        ASSERT_EQ(stat(folder.c_str(), &folder_info), 0);
        ASSERT_EQ(stat(first.socket_path().c_str(), &socket_info), 0);
        // Only the permission bits are compared: 0700 for the folder and 0600 for the socket.
        EXPECT_EQ(folder_info.st_mode & 0777, 0700u);
        EXPECT_EQ(socket_info.st_mode & 0777, 0600u);
        EXPECT_TRUE(S_ISSOCK(socket_info.st_mode));
    }
}

TEST_F(SingleInstanceTest, MisbehavingPeersHoldNoLaterLaunchUp) {
    struct Case {
        const char* why;
        bool trickling;
        std::size_t idle;
    };
    const Case cases[] = {
        {"a peer that sends a byte now and then", true, 0},
        {"twelve idle peers", false, 12},
        {"more idle peers than are served at once", false, kMaxPendingLaunches + 8},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case gets its own folder, so sockets and locks from earlier cases cannot interfere.
        const fs::path folder = root_ / ("case-" + std::to_string(index++));
        SocketSingleInstance first(folder, main_.poster(), {"tavrinel"});
        std::vector<std::string> got_args;
        ASSERT_TRUE(first.claim([&](const auto& args, const auto&) { got_args = args; }).ok());
        std::unique_ptr<TricklingPeer> trickling;
        if (c.trickling)
            trickling = std::make_unique<TricklingPeer>(first.socket_path());
        std::vector<std::unique_ptr<RawPeer>> idle;
        for (std::size_t i = 0; i < c.idle; ++i)
            idle.push_back(std::make_unique<RawPeer>(first.socket_path()));

        // claim blocks until the first instance answers, so it runs on another thread. The answer
        // must arrive while the test thread is only waiting, not running main_, which means the
        // listener replies without the main queue.
        auto launch = std::async(std::launch::async, [&] {
            SocketSingleInstance later(folder, main_.poster(), {"tavrinel", "--again"});
            return later.claim({});
        });
        const bool answered = launch.wait_for(kGenerousBound) == std::future_status::ready;
        // The peers are released only after the wait, so a launch stuck behind them is reported
        // rather than hidden. get then blocks until claim returns.
        trickling.reset();
        idle.clear();
        auto handed = launch.get();
        EXPECT_TRUE(answered) << "the launch waited behind the peers";
        ASSERT_TRUE(handed.ok()) << handed.error();
        EXPECT_FALSE(*handed);
        main_.run_one();
        EXPECT_EQ(got_args, (std::vector<std::string>{"tavrinel", "--again"}));
    }
}

TEST_F(SingleInstanceTest, ListenerClosesAConnectionThatDoesNotDeliverItsLaunchInTime) {
    SocketSingleInstance first(folder_, main_.poster(), {"tavrinel"});
    bool called = false;
    ASSERT_TRUE(first.claim([&](const auto&, const auto&) { called = true; }).ok());
    {
        RawPeer idle(first.socket_path());
        ASSERT_TRUE(idle.connected());
        // The idle peer sends nothing, and the trickling one never completes its announced length;
        // the listener must close both anyway.
        EXPECT_TRUE(idle.wait_until_closed(kGenerousBound)) << "an idle peer";
    }
    {
        TricklingPeer trickling(first.socket_path());
        ASSERT_TRUE(trickling.peer().connected());
        EXPECT_TRUE(trickling.peer().wait_until_closed(kGenerousBound)) << "a trickling peer";
    }
    // No launch was posted and the handler never ran.
    EXPECT_EQ(main_.pending(), 0u);
    EXPECT_FALSE(called);
}

TEST_F(SingleInstanceTest, LaterLaunchGivesUpOnARunningInstanceThatDoesNotAnswer) {
    // A running instance that holds the lock and listens, but never takes a connection.
    fs::create_directories(folder_);
    fs::permissions(folder_, fs::perms::owner_all);
    // An exclusive non-blocking flock on instance.lock stands in for a live instance. With listen
    // and no accept, a connect can still succeed through the backlog, but nothing ever replies.
    const int lock = ::open((folder_ / "instance.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (folder_ / "instance.sock").string();
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(server, 4), 0);

    auto launch = std::async(std::launch::async, [&] {
        SocketSingleInstance later(folder_, main_.poster(), {"tavrinel"});
        return later.claim({});
    });
    // The server is closed after the wait, so a claim stuck past the bound can still return and
    // get does not hang. The lock is closed after get.
    const bool gave_up = launch.wait_for(kGenerousBound) == std::future_status::ready;
    ::close(server);
    auto handed = launch.get();
    ::close(lock);
    EXPECT_TRUE(gave_up) << "the launch waited without end";
    ASSERT_FALSE(handed.ok());
    EXPECT_EQ(handed.error(), "The running Tavrinel instance did not answer within 5 seconds.");
}

TEST_F(SingleInstanceTest, StaleSocketOfAnEndedInstanceIsTakenOver) {
    {
        SocketSingleInstance ended(folder_, main_.poster(), {"tavrinel"});
        ASSERT_TRUE(ended.claim({}).ok());
    }
    // A socket file left behind by a crash, with nobody holding the lock.
    fs::create_directories(folder_);
    // Python binds the socket and exits without unlinking it, leaving a socket file that nothing
    // listens on and no lock holder. next must therefore claim the folder as the first instance.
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
    // The client sends one frame with a little-endian 4-byte length and a directory-plus-argument
    // message. It exits 0 when the connection is closed with nothing sent back, or when the write
    // fails with a broken pipe or reset, and exits 3 if any byte is answered.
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
    // setpriv runs the client under a different uid and gid with no supplementary groups.
    const int status =
        test::run_program({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                           "/usr/bin/python3", "-c", client, first.socket_path().string()},
                          {})
            .exit_code;
    EXPECT_EQ(status, 0) << "the other user's launch was answered";
    // Dropping the other user's peer posts nothing and never calls the handler.
    EXPECT_EQ(main_.pending(), 0u);
    EXPECT_FALSE(called);
}

TEST(LaunchMessageTest, RoundTripsAndRejectsMalformedMessages) {
    // The first field is the directory and the rest are arguments. Decoding yields the same list
    // back, including empty arguments and arguments with spaces.
    const std::vector<std::vector<std::string>> cases = {
        {"/home/user"}, {"/", "tavrinel"}, {"/a b", "tavrinel", "--autostart", "", "x y z"}};
    for (const auto& fields : cases) {
        const std::vector<std::string> args(fields.begin() + 1, fields.end());
        auto decoded = decode_launch(encode_launch(fields[0], args));
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(*decoded, fields);
    }
    // Empty input and a message without its terminator are both rejected.
    EXPECT_FALSE(decode_launch("").ok());
    EXPECT_FALSE(decode_launch(std::string("no terminator")).ok());
}

TEST(LaunchMessageTest, FrameIsReadInWhateverPiecesItArrives) {
    const std::string message = encode_launch("/home/user", {"tavrinel", "--autostart"});
    const std::string frame = frame_launch(message);
    // The frame is fed in pieces of 1, 3 and 5 bytes and then all at once. The check inside the
    // loop requires kNeedMore after every piece but the last, and kComplete comes only from the
    // final feed.
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{5}, frame.size()}) {
        SCOPED_TRACE(piece);
        LaunchFrameReader reader;
        LaunchFrameReader::State state = LaunchFrameReader::State::kNeedMore;
        for (std::size_t at = 0; at < frame.size(); at += piece) {
            EXPECT_EQ(state, LaunchFrameReader::State::kNeedMore);
            state = reader.feed(std::string_view(frame).substr(at, piece));
        }
        EXPECT_EQ(state, LaunchFrameReader::State::kComplete);
        EXPECT_EQ(reader.message(), message);
    }
    // A length over the limit is refused before any of the message is kept.
    LaunchFrameReader oversized;
    // Only the length field is replaced and no message bytes follow, so kInvalid has to come from
    // the length alone.
    EXPECT_EQ(oversized.feed(frame_launch("").replace(0, 4, "\x01\0\x10\0", 4)),
              LaunchFrameReader::State::kInvalid);
}

TEST(SingleInstanceFolderTest, PrefersTheRuntimeFolder) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // The value is copied, because the pointer getenv returned may not stay valid across setenv.
    const std::string restore = saved != nullptr ? saved : "";
    setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
    // With XDG_RUNTIME_DIR set, the folder is the runtime folder joined with the id. Without it,
    // the given data path is used unchanged.
    EXPECT_EQ(single_instance_folder("id", "/data/id"), fs::path("/run/user/1000/id"));
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(single_instance_folder("id", "/data/id"), fs::path("/data/id"));
    if (saved != nullptr)
        setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
}

}  // namespace
}  // namespace tavrinel::platform::linux_host
