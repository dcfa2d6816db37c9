// The phone-message reader: every documented example and error text with its position, the
// accepted forms, skipping, integer ranges and the nesting limit.
#include "sync_server/sync_message_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/json/describe.h"

namespace tavrinel::sync_server {
namespace {

// One input and what reading it must give, kept as a string so that successes and exact error
// texts, positions included, sit in one table.
struct Case {
    std::string text;
    std::string outcome;  // "ok" or the error text
};

// Folds the Result into one comparable string: "ok" when parse_sync_message returned a message,
// otherwise its error text unchanged, so a failing case prints both texts side by side.
std::string outcome(std::string_view text) {
    Result<SyncMessage> message = parse_sync_message(text);
    return message ? std::string("ok") : message.error();
}

// The twelve type names in the order every unknown-variant error lists them; the unknown-type
// cases here and in the long-input test build their expected text from it.
const std::string kAllTypes =
    "one of `pair_request`, `request_clips`, `request_detail`, `send_to_desktop`, "
    "`send_image_to_desktop`, `ping`, `clips_response`, `detail_response`, `new_clip`, "
    "`pairing_status`, `confirm`, `pong`";

// Positions count bytes on the line up to the one where the reader stopped: the empty text gives
// column 0, and `{"type":"confirm"}` gives 18, its closing brace, where the missing payload is
// noticed. A payload given before its type is checked only once the type is read:
// `{"payload":{},"type":"ping"}` reports column 28, the byte right after `"ping"`, not 13 where
// the map ends.
TEST(SyncMessageReader, DocumentedExamplesAndErrorTexts) {
    const std::vector<Case> cases = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"hello", "expected value at line 1 column 1"},
        {R"({"type":"pairing","payload":{}})",
         "unknown variant `pairing`, expected " + kAllTypes + " at line 1 column 17"},
        {R"({"type":"confirm"})", "missing field `payload` at line 1 column 18"},
        {R"({"payload":{"id":1}})", "missing field `type` at line 1 column 20"},
        {R"({"type":"ping","payload":{}})",
         "invalid type: map, expected unit variant SyncMessage::Ping at line 1 column 27"},
        {R"({"payload":{},"type":"ping"})",
         "invalid type: map, expected unit variant SyncMessage::Ping at line 1 column 28"},
        {R"({"type":"ping","type":"pong"})", "duplicate field `type` at line 1 column 21"},
        {R"({"type":"request_clips","payload":{"offset":0}})",
         "missing field `limit` at line 1 column 46"},
        {R"({"type":"request_clips","payload":{"limit":-1,"offset":0}})",
         "invalid value: integer `-1`, expected usize at line 1 column 45"},
        {R"({"type":"request_detail","payload":{"id":"7"}})",
         "invalid type: string \"7\", expected i64 at line 1 column 44"},
        {R"({"type":"clips_response","payload":{"clips":{},"total":0}})",
         "invalid type: map, expected a sequence at line 1 column 44"},
        {R"({"type":"ping"} x)", "trailing characters at line 1 column 17"},
        {R"(["ping"])",
         "invalid length 1, expected adjacently tagged enum SyncMessage at line 1 column 8"},
        {"{\"type\":\"ping\",\n\"payload\":{}}",
         "invalid type: map, expected unit variant SyncMessage::Ping at line 2 column 12"},
    };
    // Streaming the input after the check names the failing case in the output.
    for (const Case& c : cases)
        EXPECT_EQ(outcome(c.text), c.outcome) << c.text;
}

// Member order, an absent or null optional, the array envelope and unknown members all lead to the
// same message value; only the cases compared to a different value differ.
TEST(SyncMessageReader, AcceptedFormsReadTheSameMessage) {
    // Limit 20, offset 0 and no search: the value that the first three texts must all produce,
    // with both envelope orders and with search null or left out.
    SyncMessage paging = RequestClips{20, 0, std::nullopt};
    EXPECT_EQ(*parse_sync_message(
                  R"({"payload":{"limit":20,"offset":0,"search":null},"type":"request_clips"})"),
              paging);
    EXPECT_EQ(*parse_sync_message(
                  R"({"type":"request_clips","payload":{"limit":20,"offset":0,"search":null}})"),
              paging);
    EXPECT_EQ(*parse_sync_message(R"({"type":"request_clips","payload":{"limit":20,"offset":0}})"),
              paging);
    // An empty search string is kept as an empty string, not treated as absent.
    EXPECT_EQ(*parse_sync_message(
                  R"({"type":"request_clips","payload":{"limit":20,"offset":0,"search":""}})"),
              SyncMessage(RequestClips{20, 0, std::string()}));
    // The two-element array form: the type name first, then its payload.
    EXPECT_EQ(*parse_sync_message(R"(["request_detail",{"id":5}])"), SyncMessage(RequestDetail{5}));
    // Every spelling of a ping: array form, the type as a one-key map, a null or absent payload,
    // payload first, and whitespace around the object.
    for (const char* ping :
         {R"(["ping",null])", R"({"type":{"ping":null}})",
          R"({"type":{"ping":null},"payload":null})", R"({"type":"ping","payload":null})",
          R"({"type":"ping"})", " {\"type\":\"ping\"}\n", R"({"payload":null,"type":"ping"})"}) {
        Result<SyncMessage> message = parse_sync_message(ping);
        // Stops at the first failure and prints its error, so the dereference below never meets an
        // error.
        ASSERT_TRUE(message) << ping << ": " << message.error();
        EXPECT_EQ(*message, SyncMessage(Ping{})) << ping;
    }
    EXPECT_EQ(*parse_sync_message(R"({"type":"pong"})"), SyncMessage(Pong{}));
    // Unknown members are skipped whatever their shape, both in the envelope and inside the
    // payload, and device_id keeps its surrounding spaces: the reader does no trimming.
    EXPECT_EQ(*parse_sync_message(
                  R"({"version":2,"type":"pair_request","payload":{"extra":[1,2],"token":"t",)"
                  R"("device_id":" d ","device_name":"N"},"more":{"a":[{}]}})"),
              SyncMessage(PairRequest{"t", " d ", "N"}));
    // A status may be a one-key map naming the state; its null value is accepted.
    EXPECT_EQ(
        *parse_sync_message(
            R"({"type":"pairing_status","payload":{"status":{"approved":null},"message":"m"}})"),
        SyncMessage(PairingStatus{PairingState::approved, "m"}));
    // With the payload before its type, the map's value may even be an empty map, which the
    // type-first form refuses in MemberValueRules.
    EXPECT_EQ(
        *parse_sync_message(
            R"({"payload":{"status":{"rejected":{}},"message":"m"},"type":"pairing_status"})"),
        SyncMessage(PairingStatus{PairingState::rejected, "m"}));
    EXPECT_EQ(*parse_sync_message(R"({"type":"confirm","payload":{"success":true,"message":"x"}})"),
              SyncMessage(Confirm{true, "x"}));
}

// A clip summary reads either as an eight-element array in member order or as an object of
// camelCase members, where the two trailing optional members left out read as empty.
TEST(SyncMessageReader, ClipRecordsInBothForms) {
    SyncClipSummary summary{
        3, "text", "p", false, true, "2024-01-02 03:04:05", std::nullopt, std::nullopt};
    SyncMessage list = ClipsResponse{{summary}, 1};
    EXPECT_EQ(*parse_sync_message(
                  R"({"type":"clips_response","payload":{"clips":[[3,"text","p",false,true,)"
                  R"("2024-01-02 03:04:05",null,null]],"total":1}})"),
              list);
    EXPECT_EQ(*parse_sync_message(
                  R"({"payload":{"clips":[{"id":3,"contentType":"text","textPreview":"p",)"
                  R"("isFavorite":false,"isLocked":true,"createdAt":"2024-01-02 03:04:05"}],)"
                  R"("total":1},"type":"clips_response"})"),
              list);
    // Eleven members; fullText, left out of the text below, reads as empty.
    SyncClipDetail detail{-3,    "image", "p", std::nullopt, std::string("data:"), 4, 5, true,
                          false, "c",     9};
    EXPECT_EQ(*parse_sync_message(
                  R"({"type":"detail_response","payload":{"clip":{"id":-3,"contentType":"image",)"
                  R"("textPreview":"p","imageDataUrl":"data:","imageWidth":4,"imageHeight":5,)"
                  R"("isFavorite":true,"isLocked":false,"createdAt":"c","byteSize":9}}})"),
              SyncMessage(DetailResponse{detail}));

    // How a bad record fails depends on whether its payload was read directly or held until the
    // type: nine elements after the type give "trailing characters" at the ninth element, column
    // 77, while a held payload gives "invalid length 9" at column 80, the byte after the type.
    const std::vector<Case> cases = {
        {R"({"type":"new_clip","payload":{"clip":[3,"text","p",false,true,"c",null]}})",
         "invalid length 7, expected struct SyncClipSummary with 8 elements at line 1 column 71"},
        {R"({"type":"new_clip","payload":{"clip":[3,"text","p",false,true,"c",null,null,1]}})",
         "trailing characters at line 1 column 77"},
        {R"({"payload":{"clip":[3,"text","p",false,true,"c",null,null,1]},"type":"new_clip"})",
         "invalid length 9, expected 8 elements in sequence at line 1 column 80"},
        {R"({"type":"new_clip","payload":{"clip":7}})",
         "invalid type: integer `7`, expected struct SyncClipSummary at line 1 column 38"},
        {R"({"type":"detail_response","payload":{"clip":[1]}})",
         "invalid length 1, expected struct SyncClipDetail with 11 elements at line 1 column 47"},
        {R"({"type":"new_clip","payload":{"clip":{"id":1}}})",
         "missing field `contentType` at line 1 column 45"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome(c.text), c.outcome) << c.text;
}

// The three builders each put one raw value into a member: limit and status with the type first,
// held_status with the payload first.
TEST(SyncMessageReader, MemberValueRules) {
    auto limit = [](std::string value) {
        return R"({"type":"request_clips","payload":{"limit":)" + value + R"(,"offset":0}})";
    };
    auto status = [](std::string value) {
        return R"({"type":"pairing_status","payload":{"status":)" + value + R"(,"message":""}})";
    };
    // Here the payload comes before its type, so it is held and read later, and its errors and
    // accepted forms differ from the type-first status cases.
    auto held_status = [](std::string value) {
        return R"({"payload":{"status":)" + value + R"(,"message":""},"type":"pairing_status"})";
    };
    // Integral-looking floats stay floats: 1e2 is reported as 100.0 and -0 as -0.0. 2^64 overflows
    // and is read as a float, while 2^64 - 1 is accepted as a usize; for ids, 2^63 is refused and
    // -2^63 accepted as an i64. Status names are case-sensitive, and a status that is neither
    // string nor map is reported at its first byte, column 46, when read directly, but as
    // "expected string or map" when held.
    const std::vector<Case> cases = {
        {limit("1.0"), "invalid type: floating point `1.0`, expected usize at line 1 column 46"},
        {limit("1e2"), "invalid type: floating point `100.0`, expected usize at line 1 column 46"},
        {limit("-0"), "invalid type: floating point `-0.0`, expected usize at line 1 column 45"},
        {limit("18446744073709551616"),
         "invalid type: floating point `1.8446744073709552e+19`, expected usize at line 1 "
         "column 63"},
        {limit("18446744073709551615"), "ok"},
        {limit("true"), "invalid type: boolean `true`, expected usize at line 1 column 47"},
        {limit("[]"), "invalid type: sequence, expected usize at line 1 column 43"},
        {R"({"type":"request_detail","payload":{"id":9223372036854775808}})",
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 60"},
        {R"({"type":"request_detail","payload":{"id":-9223372036854775808}})", "ok"},
        {R"({"type":"request_detail","payload":{"id":1.5}})",
         "invalid type: floating point `1.5`, expected i64 at line 1 column 44"},
        {R"({"type":"send_to_desktop","payload":{"text":"a","text":"b"}})",
         "duplicate field `text` at line 1 column 54"},
        {R"({"type":"send_to_desktop","payload":{"text":1}})",
         "invalid type: integer `1`, expected a string at line 1 column 45"},
        {R"({"type":"confirm","payload":{"success":"yes","message":""}})",
         "invalid type: string \"yes\", expected a boolean at line 1 column 44"},
        {R"({"type":"request_clips","payload":{"limit":1,"offset":0,"search":3}})",
         "invalid type: integer `3`, expected a string at line 1 column 66"},
        {status(R"("Pending")"),
         "unknown variant `Pending`, expected one of `pending`, `approved`, `rejected` at line 1 "
         "column 54"},
        {status("1"), "expected value at line 1 column 46"},
        {status("null"), "expected value at line 1 column 46"},
        {status(R"({"pending":null})"), "ok"},
        {status(R"({"pending":{}})"), "invalid type: map, expected unit at line 1 column 56"},
        {held_status(R"({"pending":{}})"), "ok"},
        {held_status("1"), "invalid type: integer `1`, expected string or map at line 1 column 61"},
        {held_status("{}"),
         "invalid value: map, expected map with a single key at line 1 column 62"},
        {held_status(R"("Pending")"),
         "unknown variant `Pending`, expected one of `pending`, `approved`, `rejected` at line 1 "
         "column 69"},
        {R"({"type":"confirm","payload":[]})",
         "invalid type: sequence, expected struct variant SyncMessage::Confirm at line 1 column "
         "30"},
        {R"({"type":"confirm","payload":[1]})",
         "invalid type: sequence, expected struct variant SyncMessage::Confirm at line 1 column "
         "29"},
        {R"({"type":"pair_request","payload":"x"})",
         "invalid type: string \"x\", expected struct variant SyncMessage::PairRequest at line 1 "
         "column 36"},
        {R"({"payload":[],"type":"send_image_to_desktop"})",
         "invalid type: sequence, expected struct variant SyncMessage::SendImageToDesktop at line "
         "1 column 45"},
        {R"({"payload":{},"type":"pong" ,"x":1})",
         "invalid type: map, expected unit variant SyncMessage::Pong at line 1 column 28"},
        {R"({"type":"pong","payload":{"a":1}})",
         "invalid type: map, expected unit variant SyncMessage::Pong at line 1 column 26"},
        {R"({"type":"pong","payload":1})",
         "invalid type: integer `1`, expected unit variant SyncMessage::Pong at line 1 column 26"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome(c.text), c.outcome) << c.text;
}

TEST(SyncMessageReader, EnvelopeShapesAndSyntax) {
    const std::vector<Case> cases = {
        {"[]", "invalid length 0, expected adjacently tagged enum SyncMessage at line 1 column 2"},
        {R"([7,null])",
         "invalid type: integer `7`, expected variant identifier at line 1 column 2"},
        {R"(["nope",null])",
         "unknown variant `nope`, expected " + kAllTypes + " at line 1 column 7"},
        {R"(["ping",null,1])", "trailing characters at line 1 column 14"},
        {R"(["ping",null,])", "trailing comma at line 1 column 14"},
        {R"(["ping",{}])",
         "invalid type: map, expected unit variant SyncMessage::Ping at line 1 column 10"},
        {R"("ping")",
         "invalid type: string \"ping\", expected adjacently tagged enum SyncMessage at line 1 "
         "column 6"},
        {"7",
         "invalid type: integer `7`, expected adjacently tagged enum SyncMessage at line 1 "
         "column 1"},
        {"nux", "expected ident at line 1 column 3"},
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"{}", "missing field `type` at line 1 column 2"},
        {R"({"Type":"ping"})", "missing field `type` at line 1 column 15"},
        {R"({"payload":null,"payload":null,"type":"ping"})",
         "duplicate field `payload` at line 1 column 25"},
        {R"({"type":"ping","payload":null,"payload":null})",
         "duplicate field `payload` at line 1 column 39"},
        {R"({"payload":null,"type":"ping","type":"ping"})",
         "duplicate field `type` at line 1 column 36"},
        {R"({"type":"ping","extra":[1,]})", "trailing comma at line 1 column 27"},
        {R"({"type":"ping","extra":[1,})", "expected value at line 1 column 27"},
        {R"({"type":"ping","extra":tru})", "expected ident at line 1 column 27"},
        {R"({"type":"ping")", "EOF while parsing an object at line 1 column 14"},
        {R"({"type":"ping" "x":1})", "expected `,` or `}` at line 1 column 16"},
        {R"({"type" "ping"})", "expected `:` at line 1 column 9"},
        {R"({type:"ping"})", "key must be a string at line 1 column 2"},
        {R"({"type":"ping",})", "trailing comma at line 1 column 16"},
        {R"({"type":"send_to_desktop","payload":{"text":"a\qb"}})",
         "invalid escape at line 1 column 48"},
        {"{\"type\":\"send_to_desktop\",\"payload\":{\"text\":\"a\x01\"}}",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 47"},
        {R"({"type":"send_to_desktop","payload":{"text":"\ud800"}})",
         "unexpected end of hex escape at line 1 column 52"},
        {R"({"type":"send_to_desktop","payload":{"text":"\ud800\u0041"}})",
         "lone leading surrogate in hex escape at line 1 column 57"},
        {R"({"type":"request_detail","payload":{"id":01}})", "invalid number at line 1 column 43"},
        {R"({"type":"request_detail","payload":{"id":1e999}})",
         "number out of range at line 1 column 46"},
        {R"({"type":"send_to_desktop","payload":{"text":"ab)",
         "EOF while parsing a string at line 1 column 47"},
        {R"({"type":"send_to_desktop","payload":{"text":"a\u00e9\ud83d\ude00"}})", "ok"},
        {"{\"type\":\"ping\"}\n{\"type\":\"ping\"}", "trailing characters at line 2 column 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome(c.text), c.outcome) << c.text;
}

// Values quoted in errors are cut after json::kMaxQuotedChars characters and followed by "..." and
// their full size in bytes; a value of exactly that many characters is quoted whole with no
// suffix.
TEST(SyncMessageReader, LongInputIsQuotedByAShortPrefix) {
    // A request_detail whose id string is still open; each case closes it with `"}}`.
    const std::string detail = R"({"type":"request_detail","payload":{"id":")";
    const std::size_t n = json::kMaxQuotedChars;
    std::string escaped_accents;  // n + 1 times U+00E9 as JSON escapes
    std::string accents;          // n of them as UTF-8
    // n + 1 escapes make the value one character too long. Its reported size is 2 * (n + 1) bytes,
    // since each é counts its two UTF-8 bytes and not the six of its escape, while the quote keeps
    // n characters, 2n bytes: the cut counts characters.
    for (std::size_t i = 0; i <= n; ++i) {
        escaped_accents += "\\u00e9";
        if (i < n)
            accents += "\xc3\xa9";
    }
    struct Long {
        std::string text;
        std::size_t tail;  // bytes after the one where the reader stops
        std::string message;
    };
    // The reader stops at the closing quote of the bad string, which leaves `}}`, two bytes, after
    // it in the detail cases, and `,"payload":{}}`, fourteen bytes, after the type name.
    const Long cases[] = {
        {detail + std::string(n, 'a') + R"("}})", 2,
         "invalid type: string \"" + std::string(n, 'a') + "\", expected i64"},
        {detail + std::string(100000, 'a') + R"("}})", 2,
         "invalid type: string \"" + std::string(n, 'a') + "\"... (100000 bytes), expected i64"},
        {detail + escaped_accents + R"("}})", 2,
         "invalid type: string \"" + accents + "\"... (" + std::to_string(2 * (n + 1)) +
             " bytes), expected i64"},
        {R"({"type":")" + std::string(100000, 't') + R"(","payload":{}})", 14,
         "unknown variant `" + std::string(n, 't') + "`... (100000 bytes), expected " + kAllTypes},
    };
    for (const Long& c : cases) {
        std::string position = " at line 1 column " + std::to_string(c.text.size() - c.tail);
        // Only the first 80 bytes of the input are printed on failure, as some inputs run to
        // 100000 bytes.
        EXPECT_EQ(outcome(c.text), c.message + position) << c.text.substr(0, 80);
    }
}

// Members that the reader skips may nest without limit, but a payload held until its type is known
// counts every level from the envelope. With the envelope at level 1 and the payload map at 2,
// `"a"` can hold 125 arrays, reaching level 127; those end at column 266, and the ping error
// follows at 282, the byte after the type.
TEST(SyncMessageReader, NestingLimitAndSkippedDepth) {
    // depth opening brackets, then as many closing ones.
    auto nested = [](std::size_t depth) {
        return std::string(depth, '[') + std::string(depth, ']');
    };
    // Skipped values may nest at any depth.
    EXPECT_EQ(outcome(R"({"type":"ping","x":)" + nested(100000) + "}"), "ok");
    // Held payloads count every level: the envelope is the first of 127.
    EXPECT_EQ(outcome(R"({"payload":{"a":)" + nested(125) + R"(},"type":"ping"})"),
              "invalid type: map, expected unit variant SyncMessage::Ping at line 1 column 282");
    // One array more makes 128 levels; the error falls on the last opening bracket, at column 16 +
    // 126 = 142, before the envelope is finished.
    std::string too_deep = R"({"payload":{"a":)" + nested(126) + R"(},"type":"ping"})";
    EXPECT_EQ(outcome(too_deep), "recursion limit exceeded at line 1 column 142");
}

}  // namespace
}  // namespace tavrinel::sync_server
