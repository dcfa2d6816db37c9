// Writing the archive text. The keys and the layout are fixed; values are escaped by the
// shared JSON string writer (quote, backslash and controls escaped, the rest UTF-8 as it is).
#include "history/archive_format.h"

#include "common/base64.h"
#include "common/json/writer.h"

namespace tavrinel::history {
namespace {

// Each key starts a new line two blanks in, and every key after the first is preceded by the comma
// that ends the previous member, so no trailing comma is ever written.
void append_key(std::string& out, std::string_view key, bool first) {
    out += first ? "\n  \"" : ",\n  \"";
    out += key;
    out += "\": ";
}

// A missing value is written as JSON null, so the key is always present in the object.
void append_optional_string(std::string& out, const std::optional<std::string>& value) {
    if (value)
        json::write_json_string(out, *value);
    else
        out += "null";
}

void append_boolean(std::string& out, bool value) {
    out += value ? "true" : "false";
}

}  // namespace

std::string archive_head(std::string_view exported_at) {
    std::string head = "{\n  \"formatVersion\": 1,\n  \"exportedAt\": ";
    json::write_json_string(head, exported_at);
    head += ",\n  \"clips\": [\n";
    return head;
}

void append_archived_clip(std::string& out, const store::StoredClip& clip, bool first) {
    // The comma separating clips is written before each clip but the first rather than after each
    // one, so the last clip needs nothing before kArchiveTail.
    out += first ? "    {" : ",\n    {";
    append_key(out, "contentType", true);
    json::write_json_string(out, clip.content_type);
    append_key(out, "textPreview", false);
    json::write_json_string(out, clip.text_preview);
    append_key(out, "rawDataBase64", false);
    // Base64 output uses only letters, digits, '+', '/' and '=', none of which JSON escapes, so it
    // is quoted directly instead of going through the string writer.
    out += '"';
    out += base64_encode(clip.raw_data);
    out += '"';
    append_key(out, "richTextHtml", false);
    append_optional_string(out, clip.rich_text_html);
    append_key(out, "isFavorite", false);
    append_boolean(out, clip.is_favorite);
    append_key(out, "isLocked", false);
    append_boolean(out, clip.is_locked);
    append_key(out, "createdAt", false);
    json::write_json_string(out, clip.created_at);
    append_key(out, "copiedFromApp", false);
    append_optional_string(out, clip.copied_from_app);
    append_key(out, "copiedFromAppIcon", false);
    append_optional_string(out, clip.copied_from_app_icon);
    out += "\n}";
}

}  // namespace tavrinel::history
