// Tests of the JSON writer: the escaping rules of phone messages and the archive, compact and
// pretty layouts, and that what it writes reads back through the strict reader.
#include <gtest/gtest.h>

#include <string>

#include "common/json/decode.h"
#include "common/json/writer.h"

namespace tavrinel::json {
namespace {

TEST(JsonWriterStrings, EscapingRules) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "\"plain\""},
        {"q\"b\\n\nc\x01", "\"q\\\"b\\\\n\\nc\\u0001\""},
        {"\b\f\r\t", "\"\\b\\f\\r\\t\""},
        {std::string("\0\x1f", 2), "\"\\u0000\\u001f\""},
        {"a/b\x7f", "\"a/b\x7f\""},
        {"\xC3\xA9 \xF0\x9F\x98\x80", "\"\xC3\xA9 \xF0\x9F\x98\x80\""},
        {"bad\xFF\xC3", "\"bad\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& [text, written] : cases) {
        EXPECT_EQ(json_string(text), written);
        // The predicted length must match the real output byte for byte, including where one
        // invalid input byte grows into three output bytes; the streamed text names the case that
        // fails.
        EXPECT_EQ(json_string_length(text), written.size()) << written;
    }
}

TEST(JsonWriterStrings, EveryWrittenStringReadsBack) {
    std::string all;
    // Every ASCII value from 1 up, control bytes included, plus characters of two, three and four
    // bytes; a byte escaped in a form the strict reader refuses fails the parse.
    for (int c = 1; c < 0x80; ++c)
        all += static_cast<char>(c);
    all += "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    Result<Value> back = parse_value(json_string(all));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->as_string(), all);
}

TEST(JsonWriterLayout, CompactMessages) {
    JsonWriter pong;
    // Compact style puts no space after the colon or the comma.
    pong.begin_object().key("type").string("pong").end_object();
    EXPECT_EQ(pong.text(), R"({"type":"pong"})");

    JsonWriter page;
    page.begin_object().key("type").string("clips_response").key("payload").begin_object();
    // An empty array closes straight away as [] and unsigned_integer(0) gives a bare 0; the writer
    // inserts every comma itself from its own nesting state.
    page.key("clips").begin_array().end_array().key("total").unsigned_integer(0);
    page.end_object().end_object();
    EXPECT_EQ(page.text(), R"({"type":"clips_response","payload":{"clips":[],"total":0}})");

    JsonWriter list;
    // Array items take no key, and an empty object is written as {}.
    list.begin_array().integer(-3).null().boolean(false).begin_object().end_object().end_array();
    EXPECT_EQ(list.text(), "[-3,null,false,{}]");
}

TEST(JsonWriterLayout, PrettyTwoSpaceIndentation) {
    // Pretty style puts each member on its own line, indented two spaces per level, with ": "
    // after a key and the closing bracket back at the parent's indent.
    JsonWriter clip(JsonWriter::Style::pretty);
    clip.begin_object().key("contentType").string("text").key("richTextHtml").null();
    clip.key("isFavorite").boolean(false).end_object();
    EXPECT_EQ(clip.text(),
              "{\n  \"contentType\": \"text\",\n  \"richTextHtml\": null,\n  \"isFavorite\": "
              "false\n}");

    JsonWriter nested(JsonWriter::Style::pretty);
    nested.begin_object().key("a").begin_array().integer(1).begin_object().key("b").integer(2);
    // An empty array stays [] on one line even in pretty style, as the expected text shows for
    // "c".
    nested.end_object().end_array().key("c").begin_array().end_array().end_object();
    EXPECT_EQ(nested.text(),
              "{\n  \"a\": [\n    1,\n    {\n      \"b\": 2\n    }\n  ],\n  \"c\": []\n}");
    // Pretty output must still be valid input for the strict reader.
    EXPECT_TRUE(parse_value(nested.text()));
}

}  // namespace
}  // namespace tavrinel::json
