// Request-line and header checks of the opening handshake; header names and the Upgrade and
// Connection tokens compare without regard to ASCII case.
#include "sync_server/websocket_handshake.h"

#include <openssl/sha.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "common/base64.h"
#include "common/result.h"

namespace tavrinel::sync_server {
namespace {

// Lowers only the ASCII letters A to Z; every other byte, including non-ASCII bytes, is returned
// unchanged, so the case-blind comparisons below are case-blind over ASCII alone.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The size check comes first so that std::equal never reads past the end of b; for example
// "UPGRADE" and "upgrade" match, while "upgrade" and "upgrades" do not.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

// Strips only spaces and tabs from both ends, never CR or LF, because header lines reach it
// already split on CRLF.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Whether the comma-separated list `value` holds `token`.
bool has_token(std::string_view value, std::string_view token) {
    // Each pass tests one element and then drops it with its comma; for "keep-alive, Upgrade" the
    // first pass fails on "keep-alive" and the second trims " Upgrade" to "Upgrade", which matches
    // "upgrade". An empty element, as in "a,,b", trims to empty and never matches a non-empty
    // token.
    while (!value.empty()) {
        std::size_t comma = value.find(',');
        if (equals_ignoring_case(trim(value.substr(0, comma)), token))
            return true;
        // With no comma left, substr(0, npos) has already tested the whole remainder as the last
        // element.
        if (comma == std::string_view::npos)
            break;
        value.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

std::string websocket_accept_key(std::string_view client_key) {
    std::string input(client_key);
    // The client key is used exactly as received, after trimming, and not in its decoded form; the
    // 20-byte SHA-1 digest always encodes to 28 Base64 characters.
    input += "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(input.data()), input.size(), digest);
    return base64_encode(std::span<const std::uint8_t>(digest, SHA_DIGEST_LENGTH));
}

// Every refusal answers 400 unless a response is given; only the version check passes one, the 426
// answer.
HandshakeAnswer websocket_handshake_answer(std::string_view head) {
    auto refuse = [](std::string why, std::string_view response = kHandshakeRefusal) {
        return HandshakeAnswer{std::string(response), std::move(why)};
    };
    // A head without any CRLF has no complete request line and is refused before any header is
    // read.
    std::size_t line_end = head.find("\r\n");
    if (line_end == std::string_view::npos)
        return refuse("the request has no request line");
    std::string_view request_line = head.substr(0, line_end);
    if (!request_line.starts_with("GET ") || !request_line.ends_with(" HTTP/1.1"))
        return refuse("the request is not an HTTP/1.1 GET");
    // All four views point into head. When a header repeats, the later line overwrites the earlier
    // one, so the last occurrence wins.
    std::optional<std::string_view> upgrade, connection, version, key;
    std::string_view rest = head.substr(line_end + 2);
    while (!rest.empty()) {
        std::size_t end = rest.find("\r\n");
        std::string_view line = rest.substr(0, end);
        // A final line without CRLF empties rest, so the loop ends after that line.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        // The blank line ends the header block, and anything after it is not read.
        if (line.empty())
            break;
        std::size_t colon = line.find(':');
        // A colon in the first position means an empty header name.
        if (colon == std::string_view::npos || colon == 0)
            return refuse("malformed header line");
        std::string_view name = line.substr(0, colon);
        // Only the value is trimmed, so a name followed by a space, as in "Upgrade :", matches
        // none of the four names.
        std::string_view value = trim(line.substr(colon + 1));
        if (equals_ignoring_case(name, "Upgrade"))
            upgrade = value;
        else if (equals_ignoring_case(name, "Connection"))
            connection = value;
        else if (equals_ignoring_case(name, "Sec-WebSocket-Version"))
            version = value;
        else if (equals_ignoring_case(name, "Sec-WebSocket-Key"))
            key = value;
    }
    // The checks run in this order, and the first one that fails decides the refusal text.
    if (!upgrade || !has_token(*upgrade, "websocket"))
        return refuse("the request does not ask to upgrade to websocket");
    if (!connection || !has_token(*connection, "upgrade"))
        return refuse("the Connection header does not name upgrade");
    // Another version is named the one served; a request without one is malformed.
    if (!version || *version != "13")
        return refuse("unsupported Sec-WebSocket-Version",
                      version ? kVersionRefusal : kHandshakeRefusal);
    if (!key)
        return refuse("the request has no Sec-WebSocket-Key");
    // The key must be valid Base64 that decodes to exactly 16 bytes, but only its text is used to
    // build the accept key.
    Result<std::vector<std::uint8_t>> nonce = base64_decode(*key);
    if (!nonce || nonce->size() != 16)
        return refuse("Sec-WebSocket-Key is not 16 bytes in Base64");
    // An empty refusal marks the 101 answer.
    return {
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: " +
            websocket_accept_key(*key) + "\r\n\r\n",
        std::nullopt};
}

}  // namespace tavrinel::sync_server
