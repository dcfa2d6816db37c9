// The frame assembler's memory: bytes of taken frames are released as frames are taken, a
// connection's message limit is applied at the frame header, and unfinished messages of all
// assemblers share one budget.
#include "sync_server/websocket_frames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/websocket_client.h"

namespace tavrinel::sync_server {
namespace {

using test::WebSocketClient;

constexpr std::size_t kChunk = std::size_t{64} * 1024;  // what one socket read takes

// Feeds `stream` in socket-sized chunks, taking every complete event after each chunk; gives
// the events taken, or the error that ended the stream. `most_held` is the peak held_bytes().
struct Fed {
    std::vector<WsEvent> events;
    std::string error;
    std::size_t most_held = 0;
};

Fed feed(WsMessageAssembler& assembler, std::string_view stream) {
    Fed fed;
    while (!stream.empty() && fed.error.empty()) {
        std::string_view chunk = stream.substr(0, kChunk);
        stream.remove_prefix(chunk.size());
        assembler.append(chunk);
        for (;;) {
            Result<std::optional<WsEvent>> event = assembler.next();
            if (!event) {
                fed.error = event.error();
                break;
            }
            if (!*event)
                break;
            fed.events.push_back(std::move(**event));
        }
        fed.most_held = std::max(fed.most_held, assembler.held_bytes());
    }
    return fed;
}

TEST(WsMessageAssembler, TakenFramesAreReleased) {
    // Frames that never end on a chunk boundary: 100,015 bytes of payload each.
    const std::string frame = WebSocketClient::frame(0x82, std::string(100'015, 'b'));
    std::string stream;
    for (int i = 0; i < 300; ++i)
        stream += frame;
    WsMessageAssembler assembler;
    Fed fed = feed(assembler, stream);
    EXPECT_EQ(fed.error, "");
    EXPECT_EQ(fed.events.size(), 300u);
    // At most one partial frame and one chunk, not the 30 MB sent.
    EXPECT_LE(fed.most_held, frame.size() + kChunk);
}

TEST(WsMessageAssembler, MessageLimitIsAppliedAtTheHeader) {
    const std::uint64_t limit = 64 * 1024;
    struct Case {
        const char* what;
        std::string stream;
        std::string error;  // empty: accepted
    };
    const std::string big_header =  // a first fragment announcing 15 MiB, without its payload
        WebSocketClient::frame(0x01, std::string(15 << 20, 'x')).substr(0, 14);
    const Case cases[] = {
        {"a message of the limit", WebSocketClient::frame(0x81, std::string(limit, 'a')), ""},
        {"one byte over in one frame", WebSocketClient::frame(0x81, std::string(limit + 1, 'a')),
         "message is over the limit of 65536 bytes"},
        {"one byte over in four fragments",
         WebSocketClient::frame(0x01, std::string(limit / 4, 'a')) +
             WebSocketClient::frame(0x00, std::string(limit / 4, 'a')) +
             WebSocketClient::frame(0x00, std::string(limit / 4, 'a')) +
             WebSocketClient::frame(0x80, std::string(limit / 4 + 1, 'a')),
         "message is over the limit of 65536 bytes"},
        {"a 15 MiB fragment, header only", big_header, "message is over the limit of 65536 bytes"},
    };
    for (const Case& c : cases) {
        WsMessageAssembler assembler;
        assembler.set_message_limit(limit);
        Fed fed = feed(assembler, c.stream);
        EXPECT_EQ(fed.error, c.error) << c.what;
        EXPECT_LE(fed.most_held, limit + kChunk) << c.what;
    }
}

TEST(WsMessageAssembler, UnfinishedMessagesShareOneBudget) {
    auto budget = std::make_shared<WsByteBudget>(1 << 20);
    const std::string piece(600 * 1024, 'p');
    WsMessageAssembler first(budget);
    WsMessageAssembler second(budget);
    EXPECT_EQ(feed(first, WebSocketClient::frame(0x01, piece)).error, "");
    EXPECT_EQ(budget->used(), piece.size());
    // The second's first fragment would take the total over the budget.
    EXPECT_EQ(feed(second, WebSocketClient::frame(0x01, piece)).error,
              "unfinished messages of all connections are over 1048576 bytes");
    Fed done = feed(first, WebSocketClient::frame(0x80, "!"));
    ASSERT_EQ(done.events.size(), 1u);
    EXPECT_EQ(done.events[0].data.size(), piece.size() + 1);
    EXPECT_EQ(budget->used(), 0u);
    {
        WsMessageAssembler third(budget);
        EXPECT_EQ(feed(third, WebSocketClient::frame(0x01, piece)).error, "");
        EXPECT_EQ(budget->used(), piece.size());
    }
    EXPECT_EQ(budget->used(), 0u);  // an assembler that ends gives its share back
}

}  // namespace
}  // namespace tavrinel::sync_server
