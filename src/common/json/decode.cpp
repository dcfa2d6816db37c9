// Whole-document parsing into a tree; the typed decoders live in the header.
// Kept apart so that callers without typed records link only this.
#include "common/json/decode.h"

namespace tavrinel::json {

Result<Value> parse_value(std::string_view text) {
    TextReader in(text);
    TAVRINEL_TRY(Value value, in.read_value());
    TAVRINEL_CHECK(in.finish_document());
    return value;
}

}  // namespace tavrinel::json
