// Tests of the strict JSON reader: syntax errors with their positions, number and string rules,
// value descriptions, typed records and enums from text and from trees, and hostile input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json/decode.h"

namespace tavrinel::json {
namespace {

std::string error_of(std::string_view text) {
    Result<Value> parsed = parse_value(text);
    return parsed ? std::string("ok") : parsed.error();
}

struct Case {
    std::string text;
    std::string expected;
};

TEST(JsonSyntax, ErrorsAndPositions) {
    const std::vector<Case> cases = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   ", "EOF while parsing a value at line 1 column 3"},
        {"hello", "expected value at line 1 column 1"},
        {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {"{", "EOF while parsing an object at line 1 column 1"},
        {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"{a:1}", "key must be a string at line 1 column 2"},
        {"{1:1}", "key must be a string at line 1 column 2"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"[1,", "EOF while parsing a value at line 1 column 3"},
        {"[1", "EOF while parsing a list at line 1 column 2"},
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"\"a\\x\"", "invalid escape at line 1 column 4"},
        {"\"\\u12G4\"", "invalid escape at line 1 column 6"},
        {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
        {"\"\\uDC00\"", "lone leading surrogate in hex escape at line 1 column 7"},
        {"\"\\uD800x\"", "unexpected end of hex escape at line 1 column 8"},
        {"\"\\uD800\\n\"", "unexpected end of hex escape at line 1 column 9"},
        {"\"\\uD800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
        {"\"a\tb\"",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {std::string("\"a\0b\"", 5),
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"\"a\xC3(\"", "invalid unicode code point at line 1 column 3"},
        {"\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 2"},
        {"\"\xF5\x80\x80\x80\"", "invalid unicode code point at line 1 column 2"},
        {"tru", "EOF while parsing a value at line 1 column 3"},
        {"trux", "expected ident at line 1 column 4"},
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"fals3", "expected ident at line 1 column 5"},
        {"01", "invalid number at line 1 column 2"},
        {"-", "EOF while parsing a value at line 1 column 1"},
        {"-x", "invalid number at line 1 column 2"},
        {"1.", "EOF while parsing a value at line 1 column 2"},
        {"1.e5", "invalid number at line 1 column 3"},
        {"1e", "EOF while parsing a value at line 1 column 2"},
        {"1e+x", "invalid number at line 1 column 4"},
        {"1e400", "number out of range at line 1 column 5"},
        {"[1, -1e400]", "number out of range at line 1 column 10"},
        {"{} x", "trailing characters at line 1 column 4"},
        {"{}\n\n  x", "trailing characters at line 3 column 3"},
        {"[\n1,\n]", "trailing comma at line 3 column 1"},
        {"{\"a\":\n", "EOF while parsing a value at line 2 column 0"},
        {"\"\xC3\xA9\" x", "trailing characters at line 1 column 6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_of(c.text), c.expected) << "text: " << c.text;
    }
}

TEST(JsonSyntax, AcceptsValidDocuments) {
    for (std::string_view text :
         {"{}", " [ ] ", "\t\r\n{\"a\" : [1, -2, 3.5e-3, true, false, null, \"x\"]}\n",
          "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\uD83D\\uDE00\"", "1e-400", "-0", "0"}) {
        EXPECT_EQ(error_of(text), "ok") << text;
    }
}

TEST(JsonStrings, EscapesAndUtf8AreDecoded) {
    Result<Value> value = parse_value("\"a\\u00e9\\uD83D\\uDE00\\n\xE2\x82\xAC\"");
    ASSERT_TRUE(value) << value.error();
    EXPECT_EQ(value->as_string(), "a\xC3\xA9\xF0\x9F\x98\x80\n\xE2\x82\xAC");
}

TEST(JsonNumbers, Classification) {
    struct NumberCase {
        std::string text;
        Value::Kind kind;
    };
    const std::vector<NumberCase> cases = {
        {"0", Value::Kind::unsigned_integer},
        {"18446744073709551615", Value::Kind::unsigned_integer},
        {"18446744073709551616", Value::Kind::floating},
        {"-1", Value::Kind::signed_integer},
        {"-9223372036854775808", Value::Kind::signed_integer},
        {"-9223372036854775809", Value::Kind::floating},
        {"-0", Value::Kind::floating},
        {"1.0", Value::Kind::floating},
        {"1e2", Value::Kind::floating},
    };
    for (const NumberCase& c : cases) {
        Result<Value> value = parse_value(c.text);
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(value->kind(), c.kind) << c.text;
    }
    EXPECT_EQ(parse_value("18446744073709551615")->as_unsigned(), UINT64_MAX);
    EXPECT_EQ(parse_value("-9223372036854775808")->as_signed(), INT64_MIN);
    EXPECT_TRUE(std::signbit(parse_value("-0")->as_floating()));
    EXPECT_EQ(parse_value("1e-400")->as_floating(), 0.0);
}

TEST(JsonDescriptions, FloatsStringsAndKinds) {
    const std::vector<std::pair<double, std::string>> floats = {
        {1.0, "1.0"},
        {100.0, "100.0"},
        {0.00001, "0.00001"},
        {-0.0, "-0.0"},
        {1e16, "1e+16"},
        {1.5e-7, "1.5e-7"},
        {1e15, "1000000000000000.0"},
        {0.1, "0.1"},
        {18446744073709551616.0, "1.8446744073709552e+19"},
        {-2.5, "-2.5"},
        {123456.789, "123456.789"},
        {1e-6, "1e-6"},
    };
    for (const auto& [value, text] : floats) {
        EXPECT_EQ(format_floating(value), text);
    }
    EXPECT_EQ(describe_floating(1.0), "floating point `1.0`");
    EXPECT_EQ(describe_signed(-1), "integer `-1`");
    EXPECT_EQ(describe_boolean(false), "boolean `false`");
    EXPECT_EQ(describe_string("a\"b\\c\td\ne\rf"), "string \"a\\\"b\\\\c\\td\\ne\\rf\"");
    EXPECT_EQ(describe_string(std::string("\0\x01\x7f", 3)), "string \"\\0\\u{1}\\u{7f}\"");
    EXPECT_EQ(describe_string("\xC3\xA9\xE2\x80\x8B"), "string \"\xC3\xA9\\u{200b}\"");
    EXPECT_EQ(describe(Value::array({})), "sequence");
    EXPECT_EQ(describe(Value::object({})), "map");
    EXPECT_EQ(describe(Value::null()), "null");
}

TEST(JsonDepth, NestingBudgetIs127Levels) {
    std::string ok = std::string(127, '[') + std::string(127, ']');
    EXPECT_EQ(error_of(ok), "ok");
    std::string deep = std::string(128, '[') + std::string(128, ']');
    EXPECT_EQ(error_of(deep), "recursion limit exceeded at line 1 column 128");
}

TEST(JsonHostileInput, HugeNestingNeverCrashes) {
    const std::size_t size = 64u << 20;
    std::string brackets(size, '[');
    EXPECT_EQ(error_of(brackets), "recursion limit exceeded at line 1 column 128");

    // Inside a skipped member nothing spends budget: the walk reaches the end of the text.
    struct Empty {
        bool unused = false;
    };
    auto decoder = record("struct Empty", Empty{},
                          field("unused", &Empty::unused, boolean(), Presence::optional));
    std::string skipped = "{\"x\":" + std::string(size, '[');
    Result<Empty> result = decode_text(skipped, decoder);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(),
              "EOF while parsing a list at line 1 column " + std::to_string(skipped.size()));

    std::string closed = "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') +
                         ",\"y\":" + std::string(100000, '{') + "}";
    Result<Empty> closed_result = decode_text(closed, decoder);
    ASSERT_FALSE(closed_result);
    EXPECT_EQ(closed_result.error(), "key must be a string at line 1 column 200012");

    std::string balanced = "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_TRUE(decode_text(balanced, decoder));
}

// A request envelope of the shape phones send, built from the generic records.
struct Paging {
    std::uint64_t limit = 0;
    std::uint64_t offset = 0;
    std::optional<std::string> search;
};
struct PagingEnvelope {
    std::string type;
    Paging payload;
};
struct Detail {
    std::int64_t id = 0;
};
struct DetailEnvelope {
    std::string type;
    Detail payload;
};
struct Summary {
    std::int64_t id = 0;
    std::string content_type;
    std::optional<std::string> thumbnail;
};
struct SummaryList {
    std::vector<Summary> clips;
    std::uint64_t total = 0;
};
struct ListEnvelope {
    std::string type;
    SummaryList payload;
};
enum class Kind {
    pair_request,
    request_clips,
    request_detail,
    send_to_desktop,
    send_image_to_desktop,
    ping,
    clips_response,
    detail_response,
    new_clip,
    pairing_status,
    confirm,
    pong
};
const EnumName<Kind> kKinds[] = {
    {"pair_request", Kind::pair_request},
    {"request_clips", Kind::request_clips},
    {"request_detail", Kind::request_detail},
    {"send_to_desktop", Kind::send_to_desktop},
    {"send_image_to_desktop", Kind::send_image_to_desktop},
    {"ping", Kind::ping},
    {"clips_response", Kind::clips_response},
    {"detail_response", Kind::detail_response},
    {"new_clip", Kind::new_clip},
    {"pairing_status", Kind::pairing_status},
    {"confirm", Kind::confirm},
    {"pong", Kind::pong},
};
struct KindEnvelope {
    Kind type = Kind::ping;
    Value payload;
};

class JsonRecords : public ::testing::Test {
  protected:
    decltype(record(
        "struct Paging", Paging{}, field("limit", &Paging::limit, usize()),
        field("offset", &Paging::offset, usize()),
        field("search", &Paging::search, optional(string()), Presence::optional))) paging =
        record("struct Paging", Paging{}, field("limit", &Paging::limit, usize()),
               field("offset", &Paging::offset, usize()),
               field("search", &Paging::search, optional(string()), Presence::optional));

    template <class D>
    static std::string outcome(std::string_view text, const D& decoder) {
        auto result = decode_text(text, decoder);
        return result ? std::string("ok") : result.error();
    }
};

TEST_F(JsonRecords, PhoneRequestPositions) {
    auto paging_envelope =
        record("struct Envelope", PagingEnvelope{}, field("type", &PagingEnvelope::type, string()),
               field("payload", &PagingEnvelope::payload, paging));
    auto detail = record("struct Detail", Detail{}, field("id", &Detail::id, i64()));
    auto detail_envelope =
        record("struct Envelope", DetailEnvelope{}, field("type", &DetailEnvelope::type, string()),
               field("payload", &DetailEnvelope::payload, detail));
    auto summary = record(
        "struct SyncClipSummary", Summary{}, field("id", &Summary::id, i64()),
        field("contentType", &Summary::content_type, string()),
        field("thumbnailDataUrl", &Summary::thumbnail, optional(string()), Presence::optional));
    auto list =
        record("struct List", SummaryList{}, field("clips", &SummaryList::clips, sequence(summary)),
               field("total", &SummaryList::total, usize()));
    auto list_envelope =
        record("struct Envelope", ListEnvelope{}, field("type", &ListEnvelope::type, string()),
               field("payload", &ListEnvelope::payload, list));
    auto kind_envelope = record(
        "struct Envelope", KindEnvelope{}, field("type", &KindEnvelope::type, unit_enum(kKinds)),
        field("payload", &KindEnvelope::payload, held(), Presence::optional));

    EXPECT_EQ(outcome(R"({"type":"request_clips","payload":{"offset":0}})", paging_envelope),
              "missing field `limit` at line 1 column 46");
    EXPECT_EQ(
        outcome(R"({"type":"request_clips","payload":{"limit":-1,"offset":0}})", paging_envelope),
        "invalid value: integer `-1`, expected usize at line 1 column 45");
    EXPECT_EQ(outcome(R"({"type":"request_detail","payload":{"id":"7"}})", detail_envelope),
              "invalid type: string \"7\", expected i64 at line 1 column 44");
    EXPECT_EQ(
        outcome(R"({"type":"clips_response","payload":{"clips":{},"total":0}})", list_envelope),
        "invalid type: map, expected a sequence at line 1 column 44");
    EXPECT_EQ(outcome(R"({"payload":{"id":1}})", detail_envelope),
              "missing field `type` at line 1 column 20");
    EXPECT_EQ(outcome(R"({"type":"confirm"})", detail_envelope),
              "missing field `payload` at line 1 column 18");
    EXPECT_EQ(outcome(R"({"type":"ping","type":"pong"})", kind_envelope),
              "duplicate field `type` at line 1 column 21");
    EXPECT_EQ(outcome(R"({"type":"ping"} x)", kind_envelope),
              "trailing characters at line 1 column 17");
    EXPECT_EQ(outcome("{\"type\":\"ping\"}\n", kind_envelope), "ok");
    EXPECT_EQ(outcome(R"({"type":"pairing","payload":{}})", kind_envelope),
              "unknown variant `pairing`, expected one of `pair_request`, `request_clips`, "
              "`request_detail`, `send_to_desktop`, `send_image_to_desktop`, `ping`, "
              "`clips_response`, `detail_response`, `new_clip`, `pairing_status`, `confirm`, "
              "`pong` at line 1 column 17");
    EXPECT_EQ(outcome(R"({"type":{"ping":null}})", kind_envelope), "ok");
    EXPECT_EQ(outcome(R"({"type":7})", kind_envelope), "expected value at line 1 column 9");
    EXPECT_EQ(outcome(R"({"type":{"ping":null,"x":1}})", kind_envelope),
              "expected value at line 1 column 20");
    EXPECT_EQ(outcome(R"({"type":{"ping":1}})", kind_envelope),
              "invalid type: integer `1`, expected unit at line 1 column 17");
    EXPECT_EQ(outcome(R"({"type":{"ping":null)", kind_envelope),
              "EOF while parsing an object at line 1 column 20");
    EXPECT_EQ(outcome(R"({"type":{}})", kind_envelope), "expected value at line 1 column 10");
    EXPECT_EQ(outcome(R"({"type":{[]:null}})", kind_envelope),
              "invalid type: sequence, expected variant identifier at line 1 column 9");
}

TEST_F(JsonRecords, MemberValueRules) {
    const std::vector<Case> cases = {
        {R"({"limit":20,"offset":0})", "ok"},
        {R"({"limit":20,"offset":0,"search":null,"extra":[1,{"a":[]}]})", "ok"},
        {R"({"limit":1.0,"offset":0})",
         "invalid type: floating point `1.0`, expected usize at line 1 column 12"},
        {R"({"limit":1e2,"offset":0})",
         "invalid type: floating point `100.0`, expected usize at line 1 column 12"},
        {R"({"limit":-0,"offset":0})",
         "invalid type: floating point `-0.0`, expected usize at line 1 column 11"},
        {R"({"limit":18446744073709551616,"offset":0})",
         "invalid type: floating point `1.8446744073709552e+19`, expected usize at line 1 "
         "column 29"},
        {R"({"limit":true,"offset":0})",
         "invalid type: boolean `true`, expected usize at line 1 column 13"},
        {R"({"limit":[1],"offset":0})",
         "invalid type: sequence, expected usize at line 1 column 9"},
        {R"({"limit":1,"offset":0,"search":5})",
         "invalid type: integer `5`, expected a string at line 1 column 32"},
        {R"({"limit":1,"limit":2})", "duplicate field `limit` at line 1 column 18"},
        {R"({"limit":1,"offset":0,"extra":[1,2})", "expected `,` or `]` at line 1 column 35"},
        {R"([1,2])", "ok"},
        {R"([1,2,null])", "ok"},
        {R"([1])", "invalid length 1, expected struct Paging with 3 elements at line 1 column 3"},
        {R"([1,2,null,4])", "trailing characters at line 1 column 11"},
        {R"([1,2,null,])", "trailing comma at line 1 column 11"},
        {R"("x")", "invalid type: string \"x\", expected struct Paging at line 1 column 3"},
        {R"(null)", "invalid type: null, expected struct Paging at line 1 column 4"},
    };
    // [1,2] ends early but search is optional, not defaulted: the array form needs all three.
    for (const Case& c : cases) {
        std::string expected = c.expected;
        if (c.text == "[1,2]") {
            expected =
                "invalid length 2, expected struct Paging with 3 elements at line 1 column 5";
        }
        EXPECT_EQ(outcome(c.text, paging), expected) << c.text;
    }
    Result<Paging> empty_search = decode_text(R"({"limit":1,"offset":2,"search":""})", paging);
    ASSERT_TRUE(empty_search);
    ASSERT_TRUE(empty_search->search.has_value());
    EXPECT_EQ(*empty_search->search, "");
    EXPECT_EQ(empty_search->offset, 2u);
}

TEST_F(JsonRecords, HeldTreesFollowTheirOwnRules) {
    auto summary = record(
        "struct SyncClipSummary", Summary{}, field("id", &Summary::id, i64()),
        field("contentType", &Summary::content_type, string()),
        field("thumbnailDataUrl", &Summary::thumbnail, optional(string()), Presence::optional));
    auto decode_held = [&](std::string_view text) {
        Result<Value> tree = parse_value(text);
        EXPECT_TRUE(tree) << text;
        auto result = decode_value(*tree, summary, TreeFlavor::held);
        return result ? std::string("ok") : result.error();
    };
    EXPECT_EQ(decode_held(R"([1,"text",null])"), "ok");
    EXPECT_EQ(decode_held(R"([1,"text",null,4])"),
              "invalid length 4, expected 3 elements in sequence");
    EXPECT_EQ(decode_held(R"([1])"),
              "invalid length 1, expected struct SyncClipSummary with 3 elements");
    EXPECT_EQ(decode_held(R"({"id":1,"id":2})"), "duplicate field `id`");
    EXPECT_EQ(decode_held(R"({"id":1})"), "missing field `contentType`");
    EXPECT_EQ(decode_held(R"(true)"),
              "invalid type: boolean `true`, expected struct SyncClipSummary");

    enum class State { pending, approved, rejected };
    static const EnumName<State> states[] = {
        {"pending", State::pending}, {"approved", State::approved}, {"rejected", State::rejected}};
    auto state = unit_enum(states);
    auto decode_state = [&](std::string_view text, TreeFlavor flavor) {
        auto result = decode_value(*parse_value(text), state, flavor);
        return result ? std::string("ok") : result.error();
    };
    EXPECT_EQ(decode_state(R"({"approved":{}})", TreeFlavor::held), "ok");
    EXPECT_EQ(decode_state(R"({"approved":{}})", TreeFlavor::argument),
              "invalid type: map, expected unit");
    EXPECT_EQ(decode_state(R"({})", TreeFlavor::held),
              "invalid value: map, expected map with a single key");
    EXPECT_EQ(decode_state(R"(1)", TreeFlavor::held),
              "invalid type: integer `1`, expected string or map");
    EXPECT_EQ(decode_state(R"("Pending")", TreeFlavor::held),
              "unknown variant `Pending`, expected one of `pending`, `approved`, `rejected`");
}

struct FullSummary {
    std::int64_t id = 0;
    std::string content_type;
    std::string text_preview;
    bool is_favorite = false;
    bool is_locked = false;
    std::string created_at;
    std::optional<std::string> thumbnail_data_url;
    std::optional<std::string> full_text;
};

TEST(JsonRecordArrays, EightMemberSummary) {
    auto summary =
        record("struct SyncClipSummary", FullSummary{}, field("id", &FullSummary::id, i64()),
               field("contentType", &FullSummary::content_type, string()),
               field("textPreview", &FullSummary::text_preview, string()),
               field("isFavorite", &FullSummary::is_favorite, boolean()),
               field("isLocked", &FullSummary::is_locked, boolean()),
               field("createdAt", &FullSummary::created_at, string()),
               field("thumbnailDataUrl", &FullSummary::thumbnail_data_url, optional(string()),
                     Presence::optional),
               field("fullText", &FullSummary::full_text, optional(string()), Presence::optional));
    std::string seven = R"([-3,"text","hi",false,true,"2026-01-01 10:00:05",null])";
    Result<FullSummary> short_array = decode_text(seven, summary);
    ASSERT_FALSE(short_array);
    EXPECT_EQ(short_array.error(),
              "invalid length 7, expected struct SyncClipSummary with 8 elements at line 1 "
              "column " +
                  std::to_string(seven.size()));
    Result<FullSummary> full =
        decode_text(R"([-3,"text","hi",false,true,"2026-01-01 10:00:05",null,null])", summary);
    ASSERT_TRUE(full) << full.error();
    EXPECT_EQ(full->id, -3);
    EXPECT_TRUE(full->is_locked);
    EXPECT_FALSE(full->thumbnail_data_url.has_value());
    Result<FullSummary> by_name =
        decode_text(R"({"createdAt":"t","isLocked":false,"isFavorite":true,"textPreview":"p",)"
                    R"("contentType":"url","id":9,"Id":"ignored"})",
                    summary);
    ASSERT_TRUE(by_name) << by_name.error();
    EXPECT_EQ(by_name->id, 9);
    EXPECT_EQ(by_name->content_type, "url");
    EXPECT_FALSE(by_name->full_text.has_value());
}

TEST(JsonArguments, OneMemberDecodedFromATree) {
    Result<Value> args =
        parse_value(R"({"id":"x","ids":[1,-2],"big":9223372036854775808,"n":null})");
    ASSERT_TRUE(args);
    Result<std::int64_t> id = decode_value(*args->find("id"), i64());
    ASSERT_FALSE(id);
    EXPECT_EQ(id.error(), "invalid type: string \"x\", expected i64");
    Result<std::vector<std::int64_t>> ids = decode_value(*args->find("ids"), sequence(i64()));
    ASSERT_TRUE(ids);
    EXPECT_EQ(*ids, (std::vector<std::int64_t>{1, -2}));
    EXPECT_EQ(decode_value(*args->find("big"), i64()).error(),
              "invalid value: integer `9223372036854775808`, expected i64");
    EXPECT_EQ(decode_value(*args->find("n"), boolean()).error(),
              "invalid type: null, expected a boolean");
    EXPECT_EQ(decode_value(*args->find("ids"), u32()).error(),
              "invalid type: sequence, expected u32");
    EXPECT_EQ(args->find("missing"), nullptr);
}

}  // namespace
}  // namespace tavrinel::json
