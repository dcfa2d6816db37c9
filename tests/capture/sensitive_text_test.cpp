// The sensitive-text classifier over a table of cases, one per rule and boundary, and the
// gate that decides when the monitor locks automatically.
#include "capture/sensitive_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrinel::capture {
namespace {

struct Case {
    std::string text;
    bool sensitive;
    const char* why;
};

TEST(SensitiveTextTest, ClassifiesByTheRulesInOrder) {
    const std::vector<Case> cases = {
        {"", false, "empty"},
        {"   \t\n ", false, "only whitespace"},
        {"-----BEGIN RSA PRIVATE KEY-----\nMIIEow\n-----END RSA PRIVATE KEY-----", true,
         "key block"},
        {"-----BEGIN PUBLIC KEY-----", false, "armour without a private-key label"},
        {"My Password", true, "keyword before the whitespace rule, any case"},
        {"the token is here", true, "keyword token"},
        {"Bearer abc", true, "bearer with its space"},
        {"bearerabc", false, "bearer without its space"},
        {"session=1", true, "session="},
        {"https://example.com/?token=1", true, "link caught by a keyword first"},
        {"https://Example.com/Path1", false, "link"},
        {"C:\\temp\\x", false, "windows path"},
        {"C:\\secret", true, "keyword before the path rule"},
        {"a/b:c", false, "slash and colon"},
        {"alpha beta gamma delta", false, "words"},
        {"AlphaBetaGamma7Delta", true, "joined words with a capital and a digit"},
        {"Ab1\xE2\x80\x83xyzw", false, "em space counts as whitespace"},
        {"Ab1cdefg", true, "eight characters, three classes"},
        {"Ab1cdef", false, "seven characters"},
        {"abcdefgh", false, "one class"},
        {"abcdEFGH", false, "two classes"},
        {"abcdEF12", true, "three classes"},
        {std::string(257, 'A') + "b1", false, "over 256 characters"},
        {"1234-5678-90", true, "twelve digits and hyphens"},
        {"1234-5678-9", false, "eleven digits and hyphens"},
        {"sk-abcdefgh", true, "AI service key prefix"},
        {"ghp_abcdefgh", true, "access token prefix"},
        {"eyjhbgcioi", true, "web token prefix"},
        {"xoxb-abcdef", true, "chat bot token prefix"},
        {"ssh-ed25519", true, "ssh key prefix"},
        {"AKIAABCDEFGH", true, "access key id, upper case"},
        {"ya29.abcdef", true, "oauth token prefix"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "ab1",
         true, "non-ASCII letters count as other"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3", false, "invalid UTF-8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_sensitive_text(c.text), c.sensitive) << c.why << ": " << c.text;
    }
}

TEST(SensitiveTextTest, InvalidUtf8BytesAreNeverSensitive) {
    std::vector<std::uint8_t> bytes = {'p', 'a', 's', 's', 'w', 'o', 'r', 'd', 0xFF};
    EXPECT_FALSE(is_sensitive_text(bytes));
    bytes.pop_back();
    EXPECT_TRUE(is_sensitive_text(bytes));
}

TEST(SensitiveTextTest, AutomaticLockingNeedsEveryPartOfItsGate) {
    CaptureSettings all;
    all.sensitive_clips_enabled = true;
    all.auto_lock_sensitive_clips = true;
    all.master_password_set = true;
    EXPECT_TRUE(automatic_locking_applies(all, "text"));
    EXPECT_TRUE(automatic_locking_applies(all, "url"));
    EXPECT_FALSE(automatic_locking_applies(all, "image"));

    for (bool CaptureSettings::*member :
         {&CaptureSettings::sensitive_clips_enabled, &CaptureSettings::auto_lock_sensitive_clips,
          &CaptureSettings::master_password_set}) {
        CaptureSettings missing = all;
        missing.*member = false;
        EXPECT_FALSE(automatic_locking_applies(missing, "text"));
    }
}

}  // namespace
}  // namespace tavrinel::capture
