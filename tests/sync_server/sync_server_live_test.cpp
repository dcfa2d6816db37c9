// The server on a real loopback socket: pairing through approval, gates, clipboard writes,
// hostile input on live connections, and stop closing every connection with a close frame.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fcntl.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "capture/clipboard_access.h"
#include "common/base64.h"
#include "common/image_codec.h"
#include "common/json/describe.h"
#include "platform/fake/call_log.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_system_services.h"
#include "platform/linux/posix_sockets.h"
#include "platform/linux/posix_system_io.h"
#include "store/clip_database.h"
#include "store/clip_records.h"
#include "store/save_clip.h"
#include "support/eventually.h"
#include "support/program.h"
#include "support/temp_folder.h"
#include "support/websocket_client.h"
#include "sync_server/sync_images.h"
#include "sync_server/sync_message_handler.h"
#include "sync_server/sync_message_writer.h"
#include "sync_server/sync_server_control.h"

namespace tavrinel::sync_server {
namespace {

using Client = test::WebSocketClient;

// Runs a real server on a loopback port for each test, with a fake clipboard and a fake random
// source that both record their calls in log_, and a fresh database of three text clips.
class SyncServerLive : public ::testing::Test {
  protected:
    void SetUp() override {
        // The database is created and filled before the server starts; the server reaches it
        // through the database_path callback.
        db_path_ = folder_ / "tavrinel.db";
        ASSERT_TRUE(store::init_clip_database(tavrinel::platform::native_system_io(), db_path_));
        // Three clips, "clip number 0" to "clip number 2", dated 2024-01-01 to 2024-01-03; the
        // paging and search checks rely on their text.
        for (int i = 0; i < 3; ++i) {
            auto clip = store::build_text_clip("clip number " + std::to_string(i), "text",
                                               std::nullopt, std::nullopt,
                                               "2024-01-0" + std::to_string(i + 1) + " 00:00:00");
            ASSERT_TRUE(store::save_captured_clip(db_path_, *clip, false));
        }
        SyncStartRequest request;
        request.state = state_;
        request.database_path = [this]() -> Result<std::filesystem::path> { return db_path_; };
        request.random = &random_;
        request.clipboard = &clipboard_;
        request.system_io = &platform::native_system_io();
        // Port 0 lets the system pick a free port; the server reports the one it got through the
        // shared port_ atomic.
        request.port = 0;
        request.listening_port = port_;
        // Unless a test says otherwise, no test here races the pairing deadline.
        request.pairing_timeout = test::kPatience;
        // Subclasses change the request here, before the server starts with it.
        configure(request);
        ASSERT_TRUE(start_sync_server(request));
        // Waits until the server has stored its port, since every client below connects to
        // port_->load().
        ASSERT_TRUE(test::eventually([&] { return port_->load() != 0; }));
        // The pairing token is copied under its lock once the server has started.
        token_ = *state_->token->lock_ignoring_poison();
    }
    // Stops the server so every test ends with its connections closed.
    void TearDown() override { stop_sync_server(*state_); }
    virtual void configure(SyncStartRequest&) {}

    // Sends a pair_request and returns the reply text; token and id are pasted in unescaped, so
    // callers pass plain text.
    std::string pair(Client& client, std::string_view token, std::string_view id = "phone-1") {
        return client.ask(R"({"type":"pair_request","payload":{"token":")" + std::string(token) +
                          R"(","device_id":")" + std::string(id) + R"(","device_name":"Pixel"}})");
    }
    // A handshaked phone that the user approved.
    std::unique_ptr<Client> approved_phone(const std::string& id) {
        // Pairs once to enter the pending list, approves the id, then pairs again so this
        // connection learns of the approval; null when the handshake or the approval fails.
        auto phone = std::make_unique<Client>(port_->load());
        if (!phone->handshake())
            return nullptr;
        pair(*phone, token_, id);
        if (!decide_sync_request(*state_, id, true))
            return nullptr;
        pair(*phone, token_, id);
        return phone;
    }
    // A real phone from 127.0.2.1 asks to pair as soon as its handshake is done; its output.
    std::string python_phone(const std::string& id) {
        test::ProgramRun run =
            test::run_program({TAVRINEL_PYTHON, TAVRINEL_PYTHON_PHONE,
                               std::to_string(port_->load()), "127.0.2.1", token_, id},
                              {});
        EXPECT_EQ(run.exit_code, 0) << run.output;
        return run.output;
    }
    // Looks the id up in the pending map while holding its lock.
    bool is_pending(const std::string& id) {
        return state_->pending->lock_ignoring_poison()->contains(id);
    }

    test::TempFolder folder_;
    std::filesystem::path db_path_;
    // log_ is declared before the fakes that take it, since members are built in declaration
    // order.
    platform::fake::CallLog log_;
    platform::fake::FakeClipboard clipboard_{log_};
    platform::fake::FakeRandom random_{log_};
    // sockets_ is declared before state_, which is built from it.
    platform::posix::PosixSockets sockets_;
    // The server state gets a clipboard lock of its own; tests reach pending, connected, token,
    // clipboard_lock and phone_work through it.
    std::shared_ptr<SyncServerState> state_ = std::make_shared<SyncServerState>(
        new_sync_server_state(std::make_shared<capture::ClipboardLock>(), sockets_));
    // Shared with the server, which writes the port it listens on; 0 until then.
    std::shared_ptr<std::atomic<std::uint16_t>> port_ =
        std::make_shared<std::atomic<std::uint16_t>>(0);
    std::string token_;
};

// Before approval a request for clips gets a pending status and no clips, while protocol pings and
// JSON pings are answered whatever the pairing state.
TEST_F(SyncServerLive, PairingThroughApprovalThenPagingAndSending) {
    Client phone(port_->load());
    ASSERT_TRUE(phone.handshake());
    EXPECT_EQ(
        phone.ask(R"({"type":"request_clips","payload":{"limit":5,"offset":0}})"),
        R"({"type":"pairing_status","payload":{"status":"pending","message":"Approve this phone on your desktop before syncing clips."}})");
    // A WebSocket ping frame carrying "hi" must come back as a pong, opcode 0xA, with the same
    // payload.
    phone.send_raw(Client::frame(0x89, "hi"));
    Client::Frame pong = phone.read_frame();
    EXPECT_EQ(pong.opcode, 0xA);
    EXPECT_EQ(pong.payload, "hi");
    EXPECT_EQ(phone.ask(R"(["ping",null])"), R"({"type":"pong"})");
    // A wrong token is rejected without ending the connection; the next pair on it is still
    // served.
    EXPECT_EQ(
        pair(phone, "wrong-token-000000000000"),
        R"({"type":"pairing_status","payload":{"status":"rejected","message":"This pairing code is invalid or has expired. Scan the latest QR code from your desktop."}})");
    // The token is accepted with spaces around it, so it is trimmed before it is compared.
    EXPECT_EQ(
        pair(phone, " " + token_ + " "),
        R"({"type":"pairing_status","payload":{"status":"pending","message":"Approve this phone on your desktop to finish pairing."}})");
    SyncServerInfo info = build_sync_server_info(*state_);
    ASSERT_EQ(info.pending_approvals.size(), 1u);
    EXPECT_EQ(info.pending_approvals[0].device_name, "Pixel");
    EXPECT_TRUE(info.pending_approvals[0].peer_address.starts_with("127.0.0.1:"));
    EXPECT_EQ(info.pairing_uri.size(), std::string("tavrinel://").size() + info.address.size() +
                                           std::string(":9876?token=").size() + 24);
    // The id given to the decision is trimmed as well: "  phone-1 " approves phone-1.
    ASSERT_TRUE(decide_sync_request(*state_, "  phone-1 ", true));
    EXPECT_EQ(
        pair(phone, token_),
        R"({"type":"pairing_status","payload":{"status":"approved","message":"Desktop approval confirmed. Sync is now active."}})");
    // Pairing again after approval leaves the connected count at 1, so an approved connection is
    // counted once.
    pair(phone, token_);
    EXPECT_EQ(*state_->connected->lock_ignoring_poison(), 1u);
    // "NUMBER 1" finds "clip number 1" and nothing else (total 1): the search ignores case.
    std::string page = phone.ask(
        R"({"type":"request_clips","payload":{"limit":2,"offset":0,"search":"NUMBER 1"}})");
    EXPECT_NE(page.find(R"("textPreview":"clip number 1")"), std::string::npos) << page;
    EXPECT_NE(page.find(R"("total":1})"), std::string::npos) << page;
    // An unknown id gets a failed confirm, and the connection stays open.
    EXPECT_EQ(phone.ask(R"({"type":"request_detail","payload":{"id":999}})"),
              R"({"type":"confirm","payload":{"success":false,"message":"Clip not found."}})");
    EXPECT_EQ(
        phone.ask(R"({"type":"send_to_desktop","payload":{"text":"from phone"}})"),
        R"({"type":"confirm","payload":{"success":true,"message":"Copied to desktop clipboard."}})");
    EXPECT_EQ(clipboard_.content().text, "from phone");
    // A data URL whose base64 is not valid fails with the decoder's error quoted after "Failed to
    // copy image: ".
    std::string bad_image = phone.ask(
        R"({"type":"send_image_to_desktop","payload":{"image_data_url":"data:image/png;base64,iVBORw0KGgo"}})");
    EXPECT_NE(bad_image.find(R"("message":"Failed to copy image: Invalid base64: )"),
              std::string::npos)
        << bad_image;
}

// Each kind of bad input ends only its own connection; the healthy one opened first is still
// answered at the end.
TEST_F(SyncServerLive, HostileInputEndsOnlyThatConnection) {
    Client healthy(port_->load());
    ASSERT_TRUE(healthy.handshake());
    {
        Client garbage(port_->load());
        // Bytes that are not an HTTP request.
        garbage.send_raw("\x01\x02 not http\r\n\r\n");
        EXPECT_TRUE(garbage.ended());
    }
    {
        Client oversized(port_->load());
        // An upgrade request that grows to 17 KiB without ending its headers.
        oversized.send_raw("GET / HTTP/1.1\r\n" + std::string(17 * 1024, 'a'));
        EXPECT_TRUE(oversized.ended());
    }
    {
        Client huge(port_->load());
        ASSERT_TRUE(huge.handshake());
        // A frame header alone, declaring a payload length far beyond any limit; the connection
        // ends without the payload being sent.
        huge.send_raw(std::string("\x81\xFF\x80\0\0\0\0\0\0\0\1\2\3\4", 14));
        EXPECT_TRUE(huge.ended());
    }
    {
        Client unmasked(port_->load());
        ASSERT_TRUE(unmasked.handshake());
        // The last argument leaves the frame unmasked; WebSocket frames from a client must be
        // masked, so the server ends the connection.
        unmasked.send_raw(Client::frame(0x81, R"({"type":"ping"})", false));
        EXPECT_TRUE(unmasked.ended());
    }
    {
        Client fragmented(port_->load());
        ASSERT_TRUE(fragmented.handshake());
        // 16 MiB per fragment: a non-final text frame and up to four continuations, about 80 MiB
        // in all; sending stops as soon as a send fails because the server has closed.
        std::string piece(16 << 20, 'a');
        bool sent = fragmented.send_raw(Client::frame(0x01, piece));
        for (int i = 0; sent && i < 4; ++i)
            sent = fragmented.send_raw(Client::frame(0x00, piece));
        EXPECT_TRUE(fragmented.ended());
    }
    {
        Client noisy(port_->load());
        ASSERT_TRUE(noisy.handshake());
        // A thousand malformed messages are each answered with a failed confirm quoting the parse
        // error, and the connection stays open.
        for (int i = 0; i < 1000; ++i) {
            std::string reply = noisy.ask("{oops");
            ASSERT_EQ(
                reply,
                R"({"type":"confirm","payload":{"success":false,"message":"Invalid message format: key must be a string at line 1 column 2"}})");
        }
        // Unpaired: no clip data at all.
        std::string gated = noisy.ask(R"({"type":"request_detail","payload":{"id":1}})");
        // Not yet paired, the connection gets a pending status and no clip text for a detail
        // request.
        EXPECT_EQ(gated.find("clip number"), std::string::npos);
        EXPECT_NE(gated.find(R"("status":"pending")"), std::string::npos);
    }
    // The first connection outlived all the others.
    EXPECT_EQ(healthy.ask(R"({"type":"ping"})"), R"({"type":"pong"})");
}

// One approved connection and one that only finished its handshake both get a close frame, opcode
// 8 with an empty payload, when the server stops.
TEST_F(SyncServerLive, StopClosesEveryConnectionWithACloseFrame) {
    Client first(port_->load());
    Client second(port_->load());
    ASSERT_TRUE(first.handshake());
    ASSERT_TRUE(second.handshake());
    pair(first, token_, "a");
    ASSERT_TRUE(decide_sync_request(*state_, "a", true));
    pair(first, token_, "a");
    // The returned info describes the server after the stop: not running, no clients and no
    // pairing URI.
    SyncServerInfo info = stop_sync_server(*state_);
    EXPECT_FALSE(info.running);
    EXPECT_EQ(info.connected_clients, 0u);
    EXPECT_EQ(info.pairing_uri, "");
    for (Client* client : {&first, &second}) {
        Client::Frame close = client->read_frame();
        EXPECT_EQ(close.opcode, 8);
        EXPECT_EQ(close.payload, "");
    }
    // The approved connection's count is given back as well.
    EXPECT_EQ(*state_->connected->lock_ignoring_poison(), 0u);
}

// What the server answers a connection that gets no place, before it closes.
const std::string kNoPlaceAnswer =
    "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n"
    "Content-Type: text/plain; charset=utf-8\r\nContent-Length: 41\r\n\r\n"
    "Too many connections. Try again shortly.\n";

// With every place held by a connection that showed the token, none can be displaced, so a
// newcomer gets the 503 answer and is closed, and the Python phone sees status 503.
TEST_F(SyncServerLive, WhenEveryPlaceHoldsTheTokenANewcomerIsTurnedAwayWith503) {
    std::vector<std::unique_ptr<Client>> phones;
    for (std::size_t i = 0; i < kMaxConnections; ++i) {
        phones.push_back(std::make_unique<Client>(port_->load()));
        ASSERT_TRUE(phones.back()->handshake()) << i;
        ASSERT_NE(pair(*phones.back(), token_, "phone-" + std::to_string(i)).find("pending"),
                  std::string::npos)
            << i;
    }
    // The newcomer comes from another address, so it is turned away by the total, not by the
    // per-address limit.
    Client extra(port_->load(), "127.0.2.1");
    ASSERT_TRUE(extra.connected());
    EXPECT_EQ(extra.read_to_end(), kNoPlaceAnswer);
    EXPECT_EQ(python_phone("python-phone"), "status 503\n");
    // The connections already held, first and last, are unaffected.
    EXPECT_EQ(phones.front()->ask(R"({"type":"ping"})"), R"({"type":"pong"})");
    EXPECT_EQ(phones.back()->ask(R"({"type":"ping"})"), R"({"type":"pong"})");
}

// Every place taken by connections from eight addresses (as many as each address may hold)
// that have not shown the token; the oldest of them either idles after its handshake or has
// sent only part of its upgrade request.
class SyncServerLiveFull : public SyncServerLive {
  protected:
    // Connection i comes from 127.0.1.(1 + i / kMaxUnpairedConnectionsPerAddress), which fills
    // each address up to its maximum before moving on: were that 4, connections 0 to 3 would share
    // 127.0.1.1. With oldest_in_handshake the first sends only the start of its upgrade request,
    // with no blank line ending it.
    void fill_places(bool oldest_in_handshake) {
        for (std::size_t i = 0; i < kMaxConnections; ++i) {
            std::string source =
                "127.0.1." + std::to_string(1 + i / kMaxUnpairedConnectionsPerAddress);
            idle_.push_back(std::make_unique<Client>(port_->load(), source.c_str()));
            if (i == 0 && oldest_in_handshake)
                ASSERT_TRUE(idle_.back()->send_raw("GET /sync HTTP/1.1\r\nHost: x\r\n"));
            else
                ASSERT_TRUE(idle_.back()->handshake()) << i;
        }
    }
    // Opened in order, so idle_[0] is the oldest.
    std::vector<std::unique_ptr<Client>> idle_;
};

// The Python phone prints the reply it got, followed by a newline.
const std::string kPendingAnswer =
    R"({"type":"pairing_status","payload":{"status":"pending","message":"Approve this phone on your desktop to finish pairing."}})"
    "\n";

// A newcomer from another address that shows the token takes the oldest idle connection's place:
// the oldest is ended, the rest still answer.
TEST_F(SyncServerLiveFull, APhoneTakesThePlaceOfTheOldestIdleConnection) {
    fill_places(false);
    EXPECT_EQ(python_phone("python-phone"), kPendingAnswer);
    EXPECT_TRUE(idle_.front()->ended());
    EXPECT_EQ(idle_[1]->ask(R"({"type":"ping"})"), R"({"type":"pong"})");
    EXPECT_EQ(idle_.back()->ask(R"({"type":"ping"})"), R"({"type":"pong"})");
}

// The oldest, still in its handshake, is closed without a single byte of answer, not even the 503.
TEST_F(SyncServerLiveFull, AConnectionThatLosesItsPlaceInItsHandshakeIsClosedWithoutAnswer) {
    fill_places(true);
    EXPECT_EQ(python_phone("python-phone"), kPendingAnswer);
    EXPECT_EQ(idle_.front()->read_to_end(), "");
    EXPECT_EQ(idle_[1]->ask(R"({"type":"ping"})"), R"({"type":"pong"})");
}

// Showing the token protects a connection, approved or not, so the third oldest is the one
// displaced, and "waiting" stays in the pending list.
TEST_F(SyncServerLiveFull, AConnectionThatShowedTheTokenKeepsItsPlace) {
    fill_places(false);
    // The two oldest show the token (one is then approved); the third oldest gives way.
    EXPECT_NE(pair(*idle_[0], token_, "waiting").find(R"("status":"pending")"), std::string::npos);
    EXPECT_NE(pair(*idle_[1], token_, "approved").find(R"("status":"pending")"), std::string::npos);
    ASSERT_TRUE(decide_sync_request(*state_, "approved", true));
    EXPECT_NE(pair(*idle_[1], token_, "approved").find(R"("status":"approved")"),
              std::string::npos);
    EXPECT_EQ(python_phone("python-phone"), kPendingAnswer);
    EXPECT_TRUE(idle_[2]->ended());
    EXPECT_EQ(idle_[0]->ask(R"({"type":"ping"})"), R"({"type":"pong"})");
    EXPECT_EQ(idle_[1]->ask(R"({"type":"ping"})"), R"({"type":"pong"})");
    EXPECT_TRUE(is_pending("waiting"));
}

// Requests that are not a WebSocket upgrade of version 13, answered over a plain socket.
TEST_F(SyncServerLive, RefusedHandshakesGetAnHttpAnswer) {
    // The headers of a valid upgrade except for the version; each case appends its own version
    // header and the closing blank line.
    const std::string upgrade =
        "GET /sync HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
    const std::string bad_request =
        "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    struct Case {
        const char* what;
        std::string request;
        std::string answer;
    };
    // An unsupported version, or a list even when it contains 13, gets 426 naming version 13; a
    // missing version or a plain GET gets 400, and every answer closes the connection.
    const Case cases[] = {
        {"version 8", upgrade + "Sec-WebSocket-Version: 8\r\n\r\n",
         "HTTP/1.1 426 Upgrade Required\r\nSec-WebSocket-Version: 13\r\nConnection: close\r\n"
         "Content-Length: 0\r\n\r\n"},
        {"two versions", upgrade + "Sec-WebSocket-Version: 13, 8\r\n\r\n",
         "HTTP/1.1 426 Upgrade Required\r\nSec-WebSocket-Version: 13\r\nConnection: close\r\n"
         "Content-Length: 0\r\n\r\n"},
        {"no version", upgrade + "\r\n", bad_request},
        {"not an upgrade", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", bad_request},
    };
    // A fresh connection for each case, since each answer closes its connection.
    for (const Case& c : cases) {
        Client peer(port_->load());
        ASSERT_TRUE(peer.send_raw(c.request)) << c.what;
        EXPECT_EQ(peer.read_to_end(), c.answer) << c.what;
    }
}

// Until approved, a connection's whole message, its fragments added together, must fit
// kMaxUnpairedMessageBytes.
TEST_F(SyncServerLive, UnpairedConnectionsAreHeldToSmallMessages) {
    const std::string detail = R"({"type":"request_detail","payload":{"id":")";
    auto id_message = [&](std::size_t size) {  // a request_detail of `size` bytes in all
        return detail + std::string(size - detail.size() - 3, 'i') + R"("}})";
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool ends;
    };
    const std::string over = id_message(kMaxUnpairedMessageBytes + 1);
    // The message is cut into four fragments, and the last, final one takes the remainder.
    const std::size_t quarter = over.size() / 4;
    // The first 14 bytes of a 15 MiB first fragment, its header, are enough to end the connection
    // before any payload arrives.
    const Case cases[] = {
        {"a message one byte over, in four fragments",
         Client::frame(0x01, over.substr(0, quarter)) +
             Client::frame(0x00, over.substr(quarter, quarter)) +
             Client::frame(0x00, over.substr(2 * quarter, quarter)) +
             Client::frame(0x80, over.substr(3 * quarter)),
         true},
        {"the header of a 15 MiB first fragment",
         Client::frame(0x01, std::string(15 << 20, 'x')).substr(0, 14), true},
        {"a message of the limit", Client::frame(0x81, id_message(kMaxUnpairedMessageBytes)),
         false},
    };
    for (const Case& c : cases) {
        Client peer(port_->load());
        ASSERT_TRUE(peer.handshake()) << c.what;
        peer.send_raw(c.bytes);
        if (c.ends) {
            EXPECT_TRUE(peer.ended()) << c.what;
            continue;
        }
        // Answered, and the answer quotes only a short prefix of the id.
        std::string reply = peer.read_frame().payload;
        // The message at the limit is answered: its id, the limit less the prefix and the 3
        // closing bytes, is quoted by kMaxQuotedChars characters and its size, so the reply stays
        // under 512 bytes.
        EXPECT_TRUE(reply.starts_with(
            R"({"type":"confirm","payload":{"success":false,"message":"Invalid message format: invalid type: string \")" +
            std::string(json::kMaxQuotedChars, 'i') + R"(\"... ()" +
            std::to_string(kMaxUnpairedMessageBytes - detail.size() - 3) + " bytes), expected i64"))
            << reply.substr(0, 200);
        EXPECT_LT(reply.size(), 512u);
    }
    // Once approved, a phone may send large messages again.
    std::unique_ptr<Client> phone = approved_phone("phone-1");
    ASSERT_TRUE(phone);
    std::string text(1 << 20, 't');
    EXPECT_EQ(
        phone->ask(R"({"type":"send_to_desktop","payload":{"text":")" + text + R"("}})"),
        R"({"type":"confirm","payload":{"success":true,"message":"Copied to desktop clipboard."}})");
    // The clipboard receives the whole 1 MiB text unchanged.
    EXPECT_EQ(clipboard_.content().text, text);
}

// One address may keep kMaxUnpairedConnectionsPerAddress connections that have not shown the
// token; its next one gets the 503 answer while another address is still served.
TEST_F(SyncServerLive, OneAddressCannotTakeEveryPlace) {
    std::vector<std::unique_ptr<Client>> strangers;
    for (std::size_t i = 0; i < kMaxUnpairedConnectionsPerAddress; ++i) {
        strangers.push_back(std::make_unique<Client>(port_->load(), "127.0.3.1"));
        ASSERT_TRUE(strangers.back()->handshake()) << i;
    }
    {
        Client one_more(port_->load(), "127.0.3.1");
        ASSERT_TRUE(one_more.connected());
        EXPECT_EQ(one_more.read_to_end(), kNoPlaceAnswer);
    }
    Client elsewhere(port_->load(), "127.0.3.2");
    ASSERT_TRUE(elsewhere.handshake());
    EXPECT_EQ(elsewhere.ask(R"({"type":"ping"})"), R"({"type":"pong"})");
    // A connection that shows the token frees its address's place for another.
    EXPECT_NE(pair(*strangers.front(), token_).find(R"("status":"pending")"), std::string::npos);
    Client after_pairing(port_->load(), "127.0.3.1");
    ASSERT_TRUE(after_pairing.handshake());
    EXPECT_EQ(after_pairing.ask(R"({"type":"ping"})"), R"({"type":"pong"})");
}

// Pending entries belong to the connection that added them, and closing a connection removes its
// own entries and no others.
TEST_F(SyncServerLive, AConnectionRemovesOnlyThePendingEntriesItAdded) {
    Client phone(port_->load());
    ASSERT_TRUE(phone.handshake());
    ASSERT_NE(pair(phone, token_, "phone-1").find(R"("status":"pending")"), std::string::npos);
    struct Case {
        const char* what;
        std::string token;
        std::string device_id;
    };
    const Case cases[] = {
        {"a wrong token with the waiting phone's id", "wrong-token-000000000000", "phone-1"},
        {"an over-long id", token_, std::string(kMaxDeviceIdBytes + 1, 'x')},
    };
    // Each other connection tries to touch phone-1's entry or to add an invalid one, then sends an
    // empty close frame; once it has ended, phone-1 must still be waiting.
    for (const Case& c : cases) {
        Client other(port_->load());
        ASSERT_TRUE(other.handshake());
        pair(other, c.token, c.device_id);
        other.send_raw(Client::frame(0x88, ""));
        EXPECT_TRUE(other.ended()) << c.what;  // its clean-up is done once it has closed
        EXPECT_TRUE(is_pending("phone-1")) << c.what;
    }
    // One connection that adds every place and closes leaves none of them behind.
    {
        Client many(port_->load());
        ASSERT_TRUE(many.handshake());
        // Starts at 1 because phone-1 already holds one of the kMaxPendingApprovals places, so the
        // list is full after the loop.
        for (std::size_t i = 1; i < kMaxPendingApprovals; ++i)
            ASSERT_NE(pair(many, token_, "many-" + std::to_string(i)).find("pending"),
                      std::string::npos)
                << i;
        EXPECT_EQ(build_sync_server_info(*state_).pending_approvals.size(), kMaxPendingApprovals);
        many.send_raw(Client::frame(0x88, ""));
        EXPECT_TRUE(many.ended());
    }
    // Only phone-1 is left, and the places that many freed can be taken again, as the newcomer
    // shows.
    SyncServerInfo info = build_sync_server_info(*state_);
    ASSERT_EQ(info.pending_approvals.size(), 1u);
    EXPECT_EQ(info.pending_approvals[0].device_id, "phone-1");
    Client newcomer(port_->load());
    ASSERT_TRUE(newcomer.handshake());
    EXPECT_NE(pair(newcomer, token_, "newcomer").find(R"("status":"pending")"), std::string::npos);
    // An approved connection's own additions go with it too; its count is given back.
    {
        std::unique_ptr<Client> approved = approved_phone("approved");
        ASSERT_TRUE(approved);
        pair(*approved, token_, "added-after-approval");
        EXPECT_TRUE(is_pending("added-after-approval"));
        approved->send_raw(Client::frame(0x88, ""));
        EXPECT_TRUE(approved->ended());
    }
    EXPECT_FALSE(is_pending("added-after-approval"));
    EXPECT_EQ(*state_->connected->lock_ignoring_poison(), 0u);
    // phone-1's own connection is still open, so its entry remains.
    EXPECT_TRUE(is_pending("phone-1"));
}

// A waiting phone's entry can be changed only by the connection that added it: a pair request with
// the same id from another connection, even one from the same address, is rejected as lacking a
// valid identity and changes nothing.
TEST_F(SyncServerLive, AWaitingPhonesEntryStaysWithItsConnection) {
    auto pair_named = [&](Client& client, const std::string& name) {
        return client.ask(R"({"type":"pair_request","payload":{"token":")" + token_ +
                          R"(","device_id":"phone-1","device_name":")" + name + R"("}})");
    };
    auto waiting = [&] {  // "id name address" of each waiting phone
        std::vector<std::string> entries;
        for (const PendingApproval& p : build_sync_server_info(*state_).pending_approvals)
            entries.push_back(p.device_id + " " + p.device_name + " " + p.peer_address);
        return entries;
    };
    Client phone(port_->load());
    ASSERT_TRUE(phone.handshake());
    ASSERT_NE(pair_named(phone, "Pixel").find(R"("status":"pending")"), std::string::npos);
    const std::vector<std::string> first = waiting();
    ASSERT_EQ(first.size(), 1u);
    // The peer address is the last space-separated field of the entry.
    const std::string address = first[0].substr(first[0].rfind(' ') + 1);
    for (const char* source : {"127.0.0.2", "127.0.0.1"}) {
        Client impostor(port_->load(), source);
        ASSERT_TRUE(impostor.handshake()) << source;
        EXPECT_EQ(
            pair_named(impostor, "Impostor"),
            R"({"type":"pairing_status","payload":{"status":"rejected","message":"This phone did not provide a valid pairing identity."}})")
            << source;
        EXPECT_EQ(waiting(), first) << source;
    }
    // The connection that put the entry in may still rename its phone.
    ASSERT_NE(pair_named(phone, "Pixel 8").find(R"("status":"pending")"), std::string::npos);
    // Renaming keeps the id and the original peer address.
    EXPECT_EQ(waiting(), std::vector<std::string>{"phone-1 Pixel 8 " + address});
    ASSERT_TRUE(decide_sync_request(*state_, "phone-1", true));
    EXPECT_NE(pair_named(phone, "Pixel 8").find(R"("status":"approved")"), std::string::npos);
}

// Limits small enough to reach in a test.
class SyncServerLiveSmallLimits : public SyncServerLive {
  protected:
    // A 2000 ms pairing deadline and a 1 MiB total for unfinished messages across connections,
    // which the tests below run into.
    void configure(SyncStartRequest& request) override {
        request.pairing_timeout = std::chrono::milliseconds(2000);
        request.unfinished_message_bytes = 1 << 20;
    }
};

// Connections that never show the right token are closed once the pairing deadline passes, while
// one that showed it and waits for the user stays open.
TEST_F(SyncServerLiveSmallLimits, ConnectionsWithoutTheTokenAreClosedInTime) {
    auto pair_request = [](const std::string& token, const std::string& id) {
        return Client::frame(0x81, R"({"type":"pair_request","payload":{"token":")" + token +
                                       R"(","device_id":")" + id + R"(","device_name":"P"}})");
    };
    Client silent(port_->load());
    Client wrong_token(port_->load());
    Client waiting(port_->load());
    ASSERT_TRUE(silent.handshake());
    // The pairing requests go with the upgrade request, so they arrive with it.
    ASSERT_TRUE(wrong_token.handshake(pair_request("wrong-token-000000000000", "wrong")));
    ASSERT_TRUE(waiting.handshake(pair_request(token_, "waiting")));
    EXPECT_NE(wrong_token.read_frame().payload.find("rejected"), std::string::npos);
    EXPECT_NE(waiting.read_frame().payload.find(R"("status":"pending")"), std::string::npos);
    EXPECT_TRUE(silent.ended());
    EXPECT_TRUE(wrong_token.ended());
    // Both are closed, so the limit has passed: the one waiting for the user is still served.
    EXPECT_EQ(waiting.ask(R"({"type":"ping"})"), R"({"type":"pong"})");
    // The waiting phone's entry outlives the deadline as well.
    EXPECT_TRUE(is_pending("waiting"));
}

// Unfinished messages count against one total across all connections: first holds about 600 KiB,
// and second's 600 KiB would take the total past 1 MiB, so second's connection is ended while
// first's message completes.
TEST_F(SyncServerLiveSmallLimits, UnfinishedMessagesOfAllConnectionsHaveATotalBound) {
    std::unique_ptr<Client> first = approved_phone("first");
    std::unique_ptr<Client> second = approved_phone("second");
    ASSERT_TRUE(first && second);
    const std::string head = R"({"type":"send_to_desktop","payload":{"text":")";
    // 600 KiB each: one fits under the 1 MiB total, two do not.
    const std::string piece(600 * 1024, 'p');
    ASSERT_TRUE(first->send_raw(Client::frame(0x01, head + piece)));
    // A ping between the fragments: its pong says the fragment before it was taken.
    ASSERT_TRUE(first->send_raw(Client::frame(0x89, "")));
    EXPECT_EQ(first->read_frame().opcode, 0xA);
    // The server may end the connection before the whole fragment is written, and then the
    // send fails: either way the connection ends.
    const bool sent = second->send_raw(Client::frame(0x01, head + piece));
    EXPECT_TRUE(second->ended()) << (sent ? "sent whole" : "cut short");
    // The final continuation closes the string and the envelope, completing first's message.
    ASSERT_TRUE(first->send_raw(Client::frame(0x80, R"("}})")));
    EXPECT_EQ(
        first->read_frame().payload,
        R"({"type":"confirm","payload":{"success":true,"message":"Copied to desktop clipboard."}})");
}

// Device ids are trimmed, must not be blank, may be up to kMaxDeviceIdBytes long, and the pending
// list holds at most kMaxPendingApprovals entries.
TEST_F(SyncServerLive, PairRequestIdentityLimits) {
    const std::string invalid =
        R"({"type":"pairing_status","payload":{"status":"rejected","message":"This phone did not provide a valid pairing identity."}})";
    const std::string pending =
        R"({"type":"pairing_status","payload":{"status":"pending","message":"Approve this phone on your desktop to finish pairing."}})";
    Client phone(port_->load());
    ASSERT_TRUE(phone.handshake());
    struct Case {
        std::string device_id;
        const std::string& reply;
    };
    const Case cases[] = {
        {"   ", invalid},
        {std::string(kMaxDeviceIdBytes, 'd'), pending},
        {std::string(kMaxDeviceIdBytes + 1, 'd'), invalid},
        {" " + std::string(kMaxDeviceIdBytes, 'e') + " ", pending},  // trimmed first
    };
    for (const Case& c : cases)
        EXPECT_EQ(pair(phone, token_, c.device_id), c.reply) << c.device_id.size();

    // Fills from the current count, two entries after the cases above, up to the maximum.
    std::size_t waiting = build_sync_server_info(*state_).pending_approvals.size();
    for (std::size_t i = waiting; i < kMaxPendingApprovals; ++i)
        ASSERT_EQ(pair(phone, token_, "phone-" + std::to_string(i)), pending) << i;
    // A new id is refused once the list is full, but an id already waiting may pair again without
    // adding an entry.
    EXPECT_EQ(pair(phone, token_, "one-too-many"), invalid);
    EXPECT_EQ(pair(phone, token_, "phone-" + std::to_string(kMaxPendingApprovals - 1)), pending);
    EXPECT_EQ(build_sync_server_info(*state_).pending_approvals.size(), kMaxPendingApprovals);
}

TEST_F(SyncServerLive, PngFromThePhoneLandsOnTheClipboard) {
    DecodedImage sent;
    sent.width = 3;
    sent.height = 2;
    sent.layout = PixelLayout::kRgba;
    // 3 × 2 pixels of four bytes each, 24 values, so the decoded pixels can be compared exactly.
    sent.pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0,  255, 255,
                   1,   2, 3, 4,   5, 6,   7, 8,   9, 10, 11,  12};
    Result<std::vector<std::uint8_t>> png = encode_png(sent);
    ASSERT_TRUE(png);
    Client phone(port_->load());
    ASSERT_TRUE(phone.handshake());
    pair(phone, token_);
    ASSERT_TRUE(decide_sync_request(*state_, "phone-1", true));
    pair(phone, token_);
    EXPECT_EQ(
        phone.ask(
            R"({"type":"send_image_to_desktop","payload":{"image_data_url":"data:image/png;base64,)" +
            base64_encode(*png) + R"("}})"),
        R"({"type":"confirm","payload":{"success":true,"message":"Image copied to desktop clipboard."}})");
    // The fake clipboard keeps the PNG it was given, and decoding it must give back the pixels
    // sent: the image arrives without loss.
    std::optional<platform::PngImage> written = clipboard_.content().written_image;
    ASSERT_TRUE(written);
    EXPECT_EQ(written->width, 3u);
    EXPECT_EQ(written->height, 2u);
    Result<DecodedImage> back = decode_image_rgba8(written->png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, sent.pixels);
}

// Phones that list the same image share one thumbnail: it is made once for its content, and
// every page carries the same bytes as the thumbnail made directly.
TEST_F(SyncServerLive, AnImageThumbnailIsMadeOnceForAllPhones) {
    // 300 × 200 RGB pixels, 180000 values, each set to the low byte of i * 7.
    DecodedImage image;
    image.width = 300;
    image.height = 200;
    image.layout = PixelLayout::kRgb;
    image.pixels.resize(std::size_t{300} * 200 * 3);
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = static_cast<std::uint8_t>(i * 7);
    Result<store::CapturedClip> clip =
        store::build_image_clip(image, std::nullopt, "2024-02-01 00:00:00");
    ASSERT_TRUE(clip);
    clip->allow_image_without_app = true;
    const std::vector<std::uint8_t> png = clip->raw_data;
    ASSERT_TRUE(store::save_captured_clip(db_path_, std::move(*clip), false));
    // The thumbnail data URL made straight from the saved PNG bytes, the text every page must
    // contain.
    const std::string expected = R"("thumbnailDataUrl":")" + *thumbnail_data_url(png) + "\"";
    std::unique_ptr<Client> first = approved_phone("first");
    std::unique_ptr<Client> second = approved_phone("second");
    ASSERT_TRUE(first && second);
    const std::string page = R"({"type":"request_clips","payload":{"limit":1,"offset":0}})";
    // First, second, then first again: neither the second phone nor the repeat may make another
    // thumbnail.
    for (Client* phone : {first.get(), second.get(), first.get()}) {
        std::string reply = phone->ask(page);
        EXPECT_NE(reply.find(expected), std::string::npos) << reply.substr(0, 200);
    }
    // One thumbnail made in all, for three page requests from two phones.
    EXPECT_EQ(state_->phone_work->thumbnails.made(), 1u);
}

// A budget that one large detail fills alone.
class SyncServerLiveSmallBudget : public SyncServerLive {
  protected:
    // Replaces the shared phone work with one built from 1 << 20 and 1 << 20 before the server
    // starts with the state.
    void configure(SyncStartRequest&) override {
        state_->phone_work = std::make_shared<PhoneWork>(1 << 20, 1 << 20);
    }
};

// The second phone's large detail waits until the first phone's reply has been sent (the first
// phone does not read it, so its send is held up), then both get the whole reply.
TEST_F(SyncServerLiveSmallBudget, ASecondLargeDetailWaitsUntilTheFirstIsSent) {
    // Over 32 MiB, with a quote, a tab and a newline, so the reply has to be escaped.
    const std::string text = "a line \"quoted\"\tand tabbed\n" + std::string(32 << 20, 'x');
    std::optional<store::CapturedClip> clip =
        store::build_text_clip(text, "text", std::nullopt, std::nullopt, "2024-02-01 00:00:00");
    ASSERT_TRUE(clip);
    Result<std::optional<store::ClipListItem>> saved =
        store::save_captured_clip(db_path_, *clip, false);
    ASSERT_TRUE(saved && *saved);
    SyncClipDetail detail;
    detail.id = (*saved)->id;
    detail.content_type = "text";
    detail.text_preview = clip->text_preview;
    detail.full_text = text;
    detail.created_at = "2024-02-01 00:00:00";
    detail.byte_size = static_cast<std::int64_t>(text.size());
    // The expected reply comes from the writer itself.
    const std::string expected = write_sync_message(DetailResponse{detail});
    const std::string request =
        R"({"type":"request_detail","payload":{"id":)" + std::to_string(detail.id) + "}}";
    std::unique_ptr<Client> first = approved_phone("first");
    std::unique_ptr<Client> second = approved_phone("second");
    ASSERT_TRUE(first && second);
    PhoneWorkBudget& budget = state_->phone_work->budget;
    ASSERT_TRUE(first->send_text(request));
    // The first reply alone holds more than the budget's limit, so a reply larger than the limit
    // still goes through when nothing else is held.
    ASSERT_TRUE(test::eventually([&] { return budget.held() > budget.limit(); }));
    ASSERT_TRUE(second->send_text(request));
    // The second request waits for budget rather than failing.
    ASSERT_TRUE(test::eventually([&] { return budget.waiting() == 1; }));
    // Reading the first reply lets its send finish and its budget go back, and only then can the
    // second proceed.
    EXPECT_EQ(first->read_frame().payload, expected);
    EXPECT_EQ(second->read_frame().payload, expected);
    // Once every reply is sent, nothing is left held.
    EXPECT_TRUE(test::eventually([&] { return budget.held() == 0; }));
}

// A phone's write waits for the clipboard lock only up to the writers' bound: while another
// write holds it, the phone is told the clipboard is busy, and nothing is written.
TEST_F(SyncServerLive, PhoneWritesWaitForTheClipboardLockOnlyUpToTheBound) {
    DecodedImage pixel;
    pixel.width = 1;
    pixel.height = 1;
    pixel.layout = PixelLayout::kRgba;
    pixel.pixels = {1, 2, 3, 255};
    Result<std::vector<std::uint8_t>> png = encode_png(pixel);
    ASSERT_TRUE(png);
    Client phone(port_->load());
    ASSERT_TRUE(phone.handshake());
    pair(phone, token_);
    ASSERT_TRUE(decide_sync_request(*state_, "phone-1", true));
    pair(phone, token_);
    struct Case {
        const char* why;
        std::string message;
        std::string reply;
    };
    const Case cases[] = {
        {"text", R"({"type":"send_to_desktop","payload":{"text":"from phone"}})",
         std::string(
             R"({"type":"confirm","payload":{"success":false,"message":"Failed to copy: )") +
             capture::kClipboardBusyMessage + R"("}})"},
        {"image",
         R"({"type":"send_image_to_desktop","payload":{"image_data_url":"data:image/png;base64,)" +
             base64_encode(*png) + R"("}})",
         std::string(
             R"({"type":"confirm","payload":{"success":false,"message":"Failed to copy image: )") +
             capture::kClipboardBusyMessage + R"("}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The test holds the clipboard lock itself, as another write would; the block below moves
        // the guard out and lets it end, releasing the lock before the next case.
        auto another_write = state_->clipboard_lock->lock();
        ASSERT_TRUE(another_write.ok());
        EXPECT_EQ(phone.ask(c.message), c.reply);
        { auto released = std::move(another_write).value(); }
        // Neither text nor image reached the fake clipboard.
        EXPECT_FALSE(log_.contains("clipboard.write_text"));
        EXPECT_FALSE(log_.contains("clipboard.write_image"));
    }
}

TEST(SyncListener, PortInUseFailsTheStartWithTheBindFailure) {
    int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    // Binding to port 0 lets the system choose a free port; getsockname below reads which one.
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
    std::uint16_t port = ntohs(address.sin_port);

    test::TempFolder folder;
    platform::posix::PosixSockets sockets;
    auto state = std::make_shared<SyncServerState>(
        new_sync_server_state(std::make_shared<capture::ClipboardLock>(), sockets));
    platform::fake::CallLog calls;
    platform::fake::FakeRandom random(calls);
    platform::fake::FakeClipboard clipboard(calls);
    SyncStartRequest request;
    request.state = state;
    request.database_path = [&]() -> Result<std::filesystem::path> {
        return folder / "tavrinel.db";
    };
    request.random = &random;
    request.clipboard = &clipboard;
    request.system_io = &platform::native_system_io();
    request.port = port;
    const auto log_path = folder / "stderr.txt";
    // stderr is pointed at a file for the start call only and then restored, so the log line can
    // be read back.
    int file = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int saved = ::dup(STDERR_FILENO);
    ASSERT_GE(::dup2(file, STDERR_FILENO), 0);
    Result<SyncServerInfo> started = start_sync_server(request);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);
    ::close(holder);

    const std::string failure =
        "Failed to bind 0.0.0.0:" + std::to_string(port) + ": Address already in use";
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), failure);
    std::ifstream in(log_path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "[Tavrinel Sync] " + failure);
    // The failed start leaves the state not running and with no pairing URI.
    EXPECT_FALSE(*state->running->lock_ignoring_poison());
    EXPECT_EQ(build_sync_server_info(*state).pairing_uri, "");
}

// Decisions on blank or unknown ids fail with a message, pending approvals are listed in a fixed
// order, the default info writes fixed JSON with port 9876, a rejection records the id in the
// rejected set, and a token is 24 characters.
TEST(SyncServerControl, DecisionsAndTokens) {
    platform::posix::PosixSockets sockets;
    auto state = std::make_shared<SyncServerState>(
        new_sync_server_state(std::make_shared<capture::ClipboardLock>(), sockets));
    EXPECT_EQ(decide_sync_request(*state, "  ", true).error(),
              "The pairing request is missing a device id.");
    EXPECT_EQ(decide_sync_request(*state, "x", false).error(),
              "That phone is no longer waiting for approval.");
    (*state->pending->lock_ignoring_poison())["b"] = {"b", "Same", "10.0.0.10:5"};
    (*state->pending->lock_ignoring_poison())["a"] = {"a", "Same", "10.0.0.9:5"};
    SyncServerInfo info = build_sync_server_info(*state);
    ASSERT_EQ(info.pending_approvals.size(), 2u);
    EXPECT_EQ(info.pending_approvals[0].device_id, "b");  // byte order: "10" before "9:"
    EXPECT_EQ(write_sync_server_info(SyncServerInfo{}),
              R"({"running":false,"address":"","port":9876,"qrSvg":"","connectedClients":0,)"
              R"("pairingUri":"","pendingApprovals":[]})");
    // Rejecting a waiting id succeeds and puts it in the rejected set.
    ASSERT_TRUE(decide_sync_request(*state, "a", false));
    EXPECT_TRUE(state->rejected->lock_ignoring_poison()->contains("a"));
    platform::fake::CallLog log;
    platform::fake::FakeRandom random(log);
    Result<std::string> token = make_pairing_token(random);
    ASSERT_TRUE(token);
    // 24 characters with no '+', '/' or '='.
    EXPECT_EQ(token->size(), 24u);
    EXPECT_EQ(token->find_first_of("+/="), std::string::npos);
}

}  // namespace
}  // namespace tavrinel::sync_server
