// The envelope reader on the strict JSON reader. A "payload" read before "type" is held as a
// tree and decoded once the type is known; its errors take the position reached after the type.
#include "sync_server/sync_message_reader.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "common/json/decode.h"

namespace tavrinel::sync_server {
namespace {

using json::field;
using json::Presence;
using json::record;
using json::TextReader;
using json::TreeFlavor;
using json::Value;

constexpr std::string_view kEnvelope = "adjacently tagged enum SyncMessage";

// Maps each wire name to its SyncMessage variant index. The table is built once on first call, as
// a function-local static, so initialization is thread-safe and every connection shares it. The
// index it yields is what dispatch_text and dispatch_tree use to pick the payload reader.
const auto& type_decoder() {
    static const auto decoder = [] {
        // Entry i pairs the wire name of alternative i with i itself, so a decoded name comes back
        // directly as the variant index and needs no further mapping.
        std::array<json::EnumName<std::size_t>, kSyncMessageTypeCount> names{};
        for (std::size_t i = 0; i < kSyncMessageTypeCount; ++i)
            names[i] = {sync_message_wire_name(i), i};
        return json::UnitEnumDecoder<std::size_t, kSyncMessageTypeCount>(names);
    }();
    return decoder;
}

// Decodes clip summaries for both ClipsResponse (as each sequence element) and NewClip.
// thumbnailDataUrl and fullText may be left out or given as null; the other six members must be
// present.
const auto& summary_decoder() {
    static const auto decoder = record(
        "struct SyncClipSummary", SyncClipSummary{}, field("id", &SyncClipSummary::id, json::i64()),
        field("contentType", &SyncClipSummary::content_type, json::string()),
        field("textPreview", &SyncClipSummary::text_preview, json::string()),
        field("isFavorite", &SyncClipSummary::is_favorite, json::boolean()),
        field("isLocked", &SyncClipSummary::is_locked, json::boolean()),
        field("createdAt", &SyncClipSummary::created_at, json::string()),
        field("thumbnailDataUrl", &SyncClipSummary::thumbnail_data_url,
              json::optional(json::string()), Presence::optional),
        field("fullText", &SyncClipSummary::full_text, json::optional(json::string()),
              Presence::optional));
    return decoder;
}

// The four optional text and image members may be omitted. id, contentType, textPreview, both
// flags, createdAt and byteSize are required.
const auto& detail_decoder() {
    static const auto decoder = record(
        "struct SyncClipDetail", SyncClipDetail{}, field("id", &SyncClipDetail::id, json::i64()),
        field("contentType", &SyncClipDetail::content_type, json::string()),
        field("textPreview", &SyncClipDetail::text_preview, json::string()),
        field("fullText", &SyncClipDetail::full_text, json::optional(json::string()),
              Presence::optional),
        field("imageDataUrl", &SyncClipDetail::image_data_url, json::optional(json::string()),
              Presence::optional),
        field("imageWidth", &SyncClipDetail::image_width, json::optional(json::i64()),
              Presence::optional),
        field("imageHeight", &SyncClipDetail::image_height, json::optional(json::i64()),
              Presence::optional),
        field("isFavorite", &SyncClipDetail::is_favorite, json::boolean()),
        field("isLocked", &SyncClipDetail::is_locked, json::boolean()),
        field("createdAt", &SyncClipDetail::created_at, json::string()),
        field("byteSize", &SyncClipDetail::byte_size, json::i64()));
    return decoder;
}

// The only status names a PairingStatus payload may carry.
constexpr json::EnumName<PairingState> kPairingStates[] = {{"pending", PairingState::pending},
                                                           {"approved", PairingState::approved},
                                                           {"rejected", PairingState::rejected}};

std::string payload_expectation(std::size_t index) {
    return "struct variant SyncMessage::" + std::string(sync_message_type_name(index));
}

// The record decoder of each payload type with members.
const auto& payload_decoder(PairRequest*) {
    // The pointer argument only selects the overload and is never read. Each decoder is a
    // function-local static, built on first use.
    static const auto decoder = record(
        payload_expectation(0), PairRequest{}, field("token", &PairRequest::token, json::string()),
        field("device_id", &PairRequest::device_id, json::string()),
        field("device_name", &PairRequest::device_name, json::string()));
    return decoder;
}
const auto& payload_decoder(RequestClips*) {
    static const auto decoder = record(
        payload_expectation(1), RequestClips{}, field("limit", &RequestClips::limit, json::usize()),
        field("offset", &RequestClips::offset, json::usize()),
        field("search", &RequestClips::search, json::optional(json::string()), Presence::optional));
    return decoder;
}
const auto& payload_decoder(RequestDetail*) {
    static const auto decoder = record(payload_expectation(2), RequestDetail{},
                                       field("id", &RequestDetail::id, json::i64()));
    return decoder;
}
const auto& payload_decoder(SendToDesktop*) {
    static const auto decoder = record(payload_expectation(3), SendToDesktop{},
                                       field("text", &SendToDesktop::text, json::string()));
    return decoder;
}
const auto& payload_decoder(SendImageToDesktop*) {
    static const auto decoder =
        record(payload_expectation(4), SendImageToDesktop{},
               field("image_data_url", &SendImageToDesktop::image_data_url, json::string()));
    return decoder;
}
// total is read on its own; nothing here compares it with the number of clips decoded.
const auto& payload_decoder(ClipsResponse*) {
    static const auto decoder =
        record(payload_expectation(6), ClipsResponse{},
               field("clips", &ClipsResponse::clips, json::sequence(summary_decoder())),
               field("total", &ClipsResponse::total, json::usize()));
    return decoder;
}
const auto& payload_decoder(DetailResponse*) {
    static const auto decoder = record(payload_expectation(7), DetailResponse{},
                                       field("clip", &DetailResponse::clip, detail_decoder()));
    return decoder;
}
const auto& payload_decoder(NewClip*) {
    static const auto decoder =
        record(payload_expectation(8), NewClip{}, field("clip", &NewClip::clip, summary_decoder()));
    return decoder;
}
const auto& payload_decoder(PairingStatus*) {
    static const auto decoder =
        record(payload_expectation(9), PairingStatus{},
               field("status", &PairingStatus::status, json::unit_enum(kPairingStates)),
               field("message", &PairingStatus::message, json::string()));
    return decoder;
}
const auto& payload_decoder(Confirm*) {
    static const auto decoder = record(payload_expectation(10), Confirm{},
                                       field("success", &Confirm::success, json::boolean()),
                                       field("message", &Confirm::message, json::string()));
    return decoder;
}

// Selects the alternatives whose payload must be JSON null rather than an object.
template <class T>
constexpr bool kIsUnit = std::is_same_v<T, Ping> || std::is_same_v<T, Pong>;

// An array or object where the payload must be of another kind: an empty one is refused at its
// closing bracket, any other just after its opening one.
Error reject_payload(TextReader& in, std::string_view expected) {
    // Only arrays and objects are consumed here; any other value goes to reject_next_value. For a
    // payload of [] the reader steps past both brackets and reports "sequence" after the ']'. For
    // [1] it reports just after the '['.
    int c = in.peek_after_whitespace();
    if (c != '[' && c != '{')
        return in.reject_next_value(expected);
    in.advance();
    const int close = c == '[' ? int{']'} : int{'}'};
    // An empty array or object has its closing bracket consumed, so the error column lands after
    // it.
    if (in.peek_after_whitespace() == close)
        in.advance();
    return in.error_here(json::invalid_type(c == '[' ? "sequence" : "map", expected));
}

template <std::size_t I>
Result<SyncMessage> read_payload_text(TextReader& in) {
    using T = std::variant_alternative_t<I, SyncMessage>;
    // A unit payload must start with 'n'. Anything else is refused with the unit-variant
    // expectation.
    if constexpr (kIsUnit<T>) {
        if (in.peek_after_whitespace() != 'n') {
            return reject_payload(
                in, "unit variant SyncMessage::" + std::string(sync_message_type_name(I)));
        }
        // The peek saw only the 'n'. read_literal still has to match all of "null", so text such
        // as "nul" fails here.
        TAVRINEL_CHECK(in.read_literal("null"));
        return SyncMessage(std::in_place_index<I>);
    } else {
        // A struct payload must be an object. Arrays and scalars are refused through
        // reject_payload with the struct expectation.
        if (in.peek_after_whitespace() != '{')
            return reject_payload(in, payload_expectation(I));
        T payload{};
        // The typed null pointer picks the decoder for T, which fills payload straight from the
        // text.
        TAVRINEL_CHECK(payload_decoder(static_cast<T*>(nullptr)).read_object_form(in, payload));
        return SyncMessage(std::in_place_index<I>, std::move(payload));
    }
}

// A held payload decoded for its type; messages carry no position yet.
template <std::size_t I>
Result<SyncMessage> read_payload_tree(const Value& value) {
    using T = std::variant_alternative_t<I, SyncMessage>;
    // Mirrors read_payload_text against a held Value. Its failures carry no position;
    // read_after_held_payload attaches one.
    if constexpr (kIsUnit<T>) {
        if (!value.is_null()) {
            return fail(json::invalid_type(
                json::describe(value),
                "unit variant SyncMessage::" + std::string(sync_message_type_name(I))));
        }
        return SyncMessage(std::in_place_index<I>);
    } else {
        if (value.kind() != Value::Kind::object)
            return fail(json::invalid_type(json::describe(value), payload_expectation(I)));
        T payload{};
        TAVRINEL_CHECK(payload_decoder(static_cast<T*>(nullptr))
                           .read_object_form(value, TreeFlavor::held, payload));
        return SyncMessage(std::in_place_index<I>, std::move(payload));
    }
}

// Builds a table at compile time with one reader per variant index and indexes it without a bounds
// check. type always comes from type_decoder, which only yields indices below
// kSyncMessageTypeCount.
template <std::size_t... I>
Result<SyncMessage> dispatch_text(std::size_t type, TextReader& in, std::index_sequence<I...>) {
    using Reader = Result<SyncMessage> (*)(TextReader&);
    static constexpr Reader kReaders[] = {&read_payload_text<I>...};
    return kReaders[type](in);
}

template <std::size_t... I>
Result<SyncMessage> dispatch_tree(std::size_t type, const Value& value, std::index_sequence<I...>) {
    using Reader = Result<SyncMessage> (*)(const Value&);
    // Same table scheme as dispatch_text, for payloads already held as a tree.
    static constexpr Reader kReaders[] = {&read_payload_tree<I>...};
    return kReaders[type](value);
}

using AllTypes = std::make_index_sequence<kSyncMessageTypeCount>;

Result<SyncMessage> payload_from_text(std::size_t type, TextReader& in) {
    return dispatch_text(type, in, AllTypes{});
}

Result<SyncMessage> payload_from_tree(std::size_t type, const Value& value) {
    return dispatch_tree(type, value, AllTypes{});
}

// An absent payload is decoded as if it were null, so only unit alternatives succeed here.
Result<SyncMessage> unit_message(std::size_t type) {
    return payload_from_tree(type, Value::null());
}

// These are the indices allowed to omit "payload". For any other index, finish_envelope reports
// the missing field instead of calling unit_message.
bool is_unit_type(std::size_t type) {
    return type == 5 || type == 11;
}

// The members after the type name (and the payload, when `message` holds it): further "type"
// or "payload" members are repeats, others are skipped. Takes the closing brace.
Result<SyncMessage> finish_envelope(TextReader& in, std::size_t type,
                                    std::optional<SyncMessage> message) {
    // The type is known at this point, so a payload met here is decoded directly from the text.
    for (;;) {
        // The argument is false because "type" has already been read; read_object_envelope passes
        // true only for an object's first member.
        TAVRINEL_TRY(std::optional<std::string_view> name, in.next_member_name(false));
        if (!name)
            break;
        // A second "type" member is a duplicate even if it repeats the same name.
        if (*name == "type")
            return in.error_here(json::duplicate_field("type"));
        // A payload is allowed once. When read_after_held_payload passes a message in, any payload
        // member met here is a second one.
        if (*name == "payload") {
            if (message)
                return in.error_here(json::duplicate_field("payload"));
            TAVRINEL_CHECK(in.expect_colon());
            TAVRINEL_TRY(message, payload_from_text(type, in));
            continue;
        }
        // Unknown members are skipped whole after their colon.
        TAVRINEL_CHECK(in.expect_colon());
        TAVRINEL_CHECK(in.skip_value());
    }
    // The closing brace is consumed before the missing-payload check, so that error is reported
    // after the '}'.
    TAVRINEL_CHECK(in.finish_object());
    // Example: with no payload member, a unit type decodes to its message, while any other type
    // fails with missing field "payload".
    if (!message) {
        if (!is_unit_type(type))
            return in.error_here(json::missing_field("payload"));
        TAVRINEL_TRY(message, unit_message(type));
    }
    // Pairs with enter_nested in read_object_envelope, and is reached only on success.
    in.leave_nested();
    return std::move(*message);
}

// "payload" came first and is held; everything up to the type name is read.
Result<SyncMessage> read_after_held_payload(TextReader& in, const Value& held) {
    for (;;) {
        TAVRINEL_TRY(std::optional<std::string_view> name, in.next_member_name(false));
        // The object ended without "type": the error is placed after its closing brace.
        if (!name) {
            TAVRINEL_CHECK(in.finish_object());
            return in.error_here(json::missing_field("type"));
        }
        // A second "payload" before "type" is refused even though the first could not be decoded
        // yet.
        if (*name == "payload")
            return in.error_here(json::duplicate_field("payload"));
        bool is_type = *name == "type";
        TAVRINEL_CHECK(in.expect_colon());
        if (!is_type) {
            TAVRINEL_CHECK(in.skip_value());
            continue;
        }
        std::size_t type = 0;
        TAVRINEL_CHECK(type_decoder().read(in, type));
        // Checks for the common {"payload":…,"type":…} shape. Stepping past the '}' first means
        // tree errors are reported after the brace.
        bool closed = in.peek_after_whitespace() == '}';
        if (closed)
            in.advance();
        // The held tree is decoded only now, once the type is known.
        Result<SyncMessage> message = payload_from_tree(type, held);
        // Tree errors gain the current reader position here.
        if (!message)
            return in.error_here(message.error());
        if (closed) {
            in.leave_nested();
            return message;
        }
        // More members follow. The decoded message is handed on, so a later "payload" or "type"
        // counts as a duplicate.
        return finish_envelope(in, type, std::move(*message));
    }
}

// Members before "type" or "payload" are skipped. Whichever of those two comes first decides
// between decoding from the text and holding a tree.
Result<SyncMessage> read_object_envelope(TextReader& in) {
    TAVRINEL_CHECK(in.enter_nested());
    in.advance();
    // first is true only for the first member, matching what next_member_name expects.
    for (bool first = true;; first = false) {
        TAVRINEL_TRY(std::optional<std::string_view> name, in.next_member_name(first));
        if (!name) {
            TAVRINEL_CHECK(in.finish_object());
            return in.error_here(json::missing_field("type"));
        }
        bool is_type = *name == "type";
        bool is_payload = *name == "payload";
        TAVRINEL_CHECK(in.expect_colon());
        if (is_type) {
            std::size_t type = 0;
            TAVRINEL_CHECK(type_decoder().read(in, type));
            return finish_envelope(in, type, std::nullopt);
        }
        if (is_payload) {
            // A payload seen before its type cannot be decoded yet, so it is kept as a tree.
            TAVRINEL_TRY(Value held, in.read_value());
            return read_after_held_payload(in, held);
        }
        TAVRINEL_CHECK(in.skip_value());
    }
}

// Array form ["name", payload]: the name must be a string, and the payload is read straight from
// the text.
Result<SyncMessage> read_array_envelope(TextReader& in) {
    TAVRINEL_CHECK(in.enter_nested());
    in.advance();
    TAVRINEL_TRY(bool has_type, in.next_element(true));
    // [] is refused as length 0, after the closing bracket.
    if (!has_type) {
        TAVRINEL_CHECK(in.finish_sequence());
        return in.error_here(json::invalid_length(0, kEnvelope));
    }
    // A non-string first element is refused as "variant identifier" before type_decoder sees it.
    if (in.peek_after_whitespace() != '"')
        return in.reject_next_value("variant identifier");
    std::size_t type = 0;
    TAVRINEL_CHECK(type_decoder().read(in, type));
    TAVRINEL_TRY(bool has_payload, in.next_element(false));
    // ["name"] alone is refused as length 1.
    if (!has_payload) {
        TAVRINEL_CHECK(in.finish_sequence());
        return in.error_here(json::invalid_length(1, kEnvelope));
    }
    TAVRINEL_TRY(SyncMessage message, payload_from_text(type, in));
    TAVRINEL_CHECK(in.finish_sequence());
    in.leave_nested();
    return message;
}

}  // namespace

Result<SyncMessage> parse_sync_message(std::string_view text) {
    TextReader in(text);
    // The first non-whitespace character picks the object or array form. Any other value is
    // refused against kEnvelope.
    int c = in.peek_after_whitespace();
    std::optional<SyncMessage> message;
    if (c == '{') {
        TAVRINEL_TRY(message, read_object_envelope(in));
    } else if (c == '[') {
        TAVRINEL_TRY(message, read_array_envelope(in));
    } else {
        return in.reject_next_value(kEnvelope);
    }
    // Runs only after a whole envelope has been read, leaving the reader to judge whatever text
    // follows it.
    TAVRINEL_CHECK(in.finish_document());
    return std::move(*message);
}

}  // namespace tavrinel::sync_server
