// The sensitive-text rules, applied in order: key blocks and keywords first, then links,
// paths and words are let through, then length, token prefixes and character classes decide.
#include "capture/sensitive_text.h"

#include <array>
#include <string>

#include "common/utf8.h"
#include "store/clip_records.h"

namespace tavrinel::capture {
namespace {

constexpr std::array<std::string_view, 12> kKeywords = {
    "password", "passcode",   "otp",         "token",   "secret",   "api_key",
    "apikey",   "access_key", "private_key", "bearer ", "session=", "cookie"};

// Lower-case prefixes of well-known API keys and tokens.
constexpr std::array<std::string_view, 16> kTokenPrefixes = {
    "sk-",  // AI service secret keys
    "ghp_",    "ghu_",
    "ghs_",  // code-hosting access, user-to-server and server-to-server tokens
    "eyj",   // JSON Web Tokens: Base64URL of {"
    "xoxb-",   "xoxp-",
    "xoxa-",                   // chat platform bot, user and app tokens
    "api_",                    // generic API keys
    "pk_",     "rk_",          // payment service publishable and restricted keys
    "ssh-rsa", "ssh-ed25519",  // OpenSSH public keys
    "ya29.",                   // cloud OAuth access tokens
    "akia",    "asia",         // cloud access key ids, long-term and temporary
};

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

bool is_sensitive_text(std::string_view text) {
    if (!is_valid_utf8(text))
        return false;
    std::string_view t = trim_unicode_whitespace(text);
    if (t.empty())
        return false;
    std::string lower = ascii_lower(t);

    if (contains(lower, "-----begin") && contains(lower, "private key"))
        return true;
    for (std::string_view keyword : kKeywords) {
        if (contains(lower, keyword))
            return true;
    }
    if (store::is_url_text(t))
        return false;
    if (contains(t, "\\") || (contains(t, "/") && contains(t, ":")))
        return false;

    auto characters = decode_utf8(t);
    if (!characters.ok())
        return false;
    for (char32_t c : *characters) {
        if (is_unicode_whitespace(c))
            return false;
    }
    size_t n = characters->size();
    if (n < 8 || n > 256)
        return false;

    for (std::string_view prefix : kTokenPrefixes) {
        if (lower.starts_with(prefix))
            return true;
    }

    bool lower_letter = false;
    bool upper_letter = false;
    bool digit = false;
    bool other = false;
    for (char32_t c : *characters) {
        if (c >= 'a' && c <= 'z') {
            lower_letter = true;
        } else if (c >= 'A' && c <= 'Z') {
            upper_letter = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            other = true;
        }
    }
    int classes = int{lower_letter} + int{upper_letter} + int{digit} + int{other};
    if (classes >= 3)
        return true;
    return n >= 12 && digit && other;
}

bool is_sensitive_text(std::span<const std::uint8_t> bytes) {
    return is_sensitive_text(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool automatic_locking_applies(const CaptureSettings& settings, std::string_view content_type) {
    return settings.sensitive_clips_enabled && settings.auto_lock_sensitive_clips &&
           settings.master_password_set && content_type != store::kContentTypeImage;
}

}  // namespace tavrinel::capture
