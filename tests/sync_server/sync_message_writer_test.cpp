// The exact texts the desktop writes to phones.
#include "sync_server/sync_message_writer.h"

#include <gtest/gtest.h>

#include "sync_server/sync_message_reader.h"

namespace tavrinel::sync_server {
namespace {

// Unit variants are written with no payload member, an empty ClipsResponse writes an empty clips
// array and a total of 0, and a status is written as its plain name rather than as a map.
TEST(SyncMessageWriter, ExactTexts) {
    EXPECT_EQ(write_sync_message(Pong{}), R"({"type":"pong"})");
    EXPECT_EQ(
        write_sync_message(Confirm{true, "Copied to desktop clipboard."}),
        R"({"type":"confirm","payload":{"success":true,"message":"Copied to desktop clipboard."}})");
    EXPECT_EQ(write_sync_message(ClipsResponse{}),
              R"({"type":"clips_response","payload":{"clips":[],"total":0}})");
    EXPECT_EQ(
        write_sync_message(PairingStatus{
            PairingState::pending, "Approve this phone on your desktop before syncing clips."}),
        R"({"type":"pairing_status","payload":{"status":"pending","message":"Approve this phone on your desktop before syncing clips."}})");
    EXPECT_EQ(write_sync_message(Confirm{false, "q\"b\\n\nc\x01\x7f/é😀"}),
              "{\"type\":\"confirm\",\"payload\":{\"success\":false,\"message\":"
              "\"q\\\"b\\\\n\\nc\\u0001\x7f/é😀\"}}");
}

// Records are written as objects with every member in the order shown, and an empty optional is
// written as null rather than left out, although the reader also takes it left out.
TEST(SyncMessageWriter, RecordsWriteEveryMemberInOrder) {
    SyncClipSummary summary{-3,           "text",      "p", true, false, "2024-01-02 03:04:05",
                            std::nullopt, std::nullopt};
    EXPECT_EQ(write_sync_message(ClipsResponse{{summary}, 7}),
              R"({"type":"clips_response","payload":{"clips":[{"id":-3,"contentType":"text",)"
              R"("textPreview":"p","isFavorite":true,"isLocked":false,)"
              R"("createdAt":"2024-01-02 03:04:05","thumbnailDataUrl":null,"fullText":null}],)"
              R"("total":7}})");
    SyncClipDetail detail{
        5,    "image", "i", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false,
        true, "c",     12};
    EXPECT_EQ(write_sync_message(DetailResponse{detail}),
              R"({"type":"detail_response","payload":{"clip":{"id":5,"contentType":"image",)"
              R"("textPreview":"i","fullText":null,"imageDataUrl":null,"imageWidth":null,)"
              R"("imageHeight":null,"isFavorite":false,"isLocked":true,"createdAt":"c",)"
              R"("byteSize":12}}})");
}

// Each of the twelve message types, some with optionals filled and some empty, must read back
// through parse_sync_message to a value equal to the one written.
TEST(SyncMessageWriter, EveryTypeReadsBack) {
    SyncClipSummary summary{
        1, "image", "p", false, false, "c", std::string("data:x"), std::string("t")};
    SyncClipDetail detail{2,    "text", "p", std::string("f"), std::nullopt, 3, std::nullopt, true,
                          true, "c",    4};
    const SyncMessage messages[] = {PairRequest{"t", "d", "n"},
                                    RequestClips{1, 2, std::string("s")},
                                    RequestDetail{-9},
                                    SendToDesktop{"x"},
                                    SendImageToDesktop{"data:"},
                                    Ping{},
                                    ClipsResponse{{summary, summary}, 2},
                                    DetailResponse{detail},
                                    NewClip{summary},
                                    PairingStatus{PairingState::rejected, "m"},
                                    Confirm{false, ""},
                                    Pong{}};
    // The written text is printed on failure, so a mismatch shows exactly what went out.
    for (const SyncMessage& message : messages) {
        std::string text = write_sync_message(message);
        Result<SyncMessage> back = parse_sync_message(text);
        ASSERT_TRUE(back) << text << ": " << back.error();
        EXPECT_EQ(*back, message) << text;
    }
}

}  // namespace
}  // namespace tavrinel::sync_server
