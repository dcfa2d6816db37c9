// The master password rule of a settings update as a table of cases with their exact texts,
// and the current password that changing an existing one requires.
#include "protect/master_password_rule.h"

#include <gtest/gtest.h>

#include "protect/master_password.h"

namespace tavrinel::protect {
namespace {

using Text = std::optional<std::string>;

class MasterPasswordRuleTest : public testing::Test {
  protected:
    // The hash is made once for the whole suite and shared by every case. If hashing fails, the
    // ASSERT leaves stored_ null.
    static void SetUpTestSuite() {
        auto hash = hash_master_password("old secret");
        ASSERT_TRUE(hash.ok());
        stored_ = new std::string(*hash);
    }
    static void TearDownTestSuite() { delete stored_; }
    static std::string* stored_;
};
std::string* MasterPasswordRuleTest::stored_ = nullptr;

TEST_F(MasterPasswordRuleTest, ResolveCases) {
    enum class Want { Error, NewHash, Stored, None };
    struct Case {
        const char* name;
        Text password;
        bool has_stored;
        bool sensitive;
        Want want;
        std::string text;  // the error, or the password the new hash must verify
    };
    // Length counts characters after trimming, not bytes. "äöü" is six UTF-8 bytes but three
    // characters, so it is too short, while "äöü€" has four and passes. U+2003 counts as blank, so
    // that case keeps the stored hash.
    const Case cases[] = {
        {"three characters with blanks", "  abc\t", false, false, Want::Error,
         kMasterPasswordTooShortMessage},
        {"three characters of two bytes each", "äöü", true, true, Want::Error,
         kMasterPasswordTooShortMessage},
        {"four characters after trimming", " abcd ", false, false, Want::NewHash, "abcd"},
        {"four characters of several bytes", "äöü€", false, true, Want::NewHash, "äöü€"},
        {"a new one replaces the stored", "new secret", true, false, Want::NewHash, "new secret"},
        {"null keeps the stored", std::nullopt, true, true, Want::Stored, ""},
        {"blank keeps the stored", " \u2003 ", true, false, Want::Stored, ""},
        {"null without a hash, protection off", std::nullopt, false, false, Want::None, ""},
        {"null without a hash, protection on", std::nullopt, false, true, Want::Error,
         kMasterPasswordNeededMessage},
        {"empty without a hash, protection on", "", false, true, Want::Error,
         kMasterPasswordNeededMessage},
        {"protection off never removes the hash", std::nullopt, true, false, Want::Stored, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // has_stored picks between the suite's shared hash and no stored hash at all.
        const Text stored = c.has_stored ? Text(*stored_) : std::nullopt;
        auto resolved = resolve_master_password_hash(c.password, stored, c.sensitive);
        switch (c.want) {
            case Want::Error:
                ASSERT_FALSE(resolved.ok());
                EXPECT_EQ(resolved.error(), c.text);
                break;
            case Want::NewHash:
                ASSERT_TRUE(resolved.ok()) << resolved.error();
                ASSERT_TRUE(resolved->has_value());
                // Each new hash gets a fresh salt, so it never equals the stored string, whatever
                // the password.
                EXPECT_NE(**resolved, *stored_);
                // The new hash must verify the trimmed text. For example, " abcd " is expected to
                // verify as "abcd".
                EXPECT_TRUE(verify_master_password(c.text, **resolved));
                break;
            case Want::Stored:
                ASSERT_TRUE(resolved.ok()) << resolved.error();
                EXPECT_EQ(*resolved, Text(*stored_));
                break;
            case Want::None:
                ASSERT_TRUE(resolved.ok()) << resolved.error();
                EXPECT_EQ(*resolved, std::nullopt);
                break;
        }
    }
}

TEST_F(MasterPasswordRuleTest, ChangingAStoredPasswordNeedsTheCurrentOne) {
    struct Case {
        const char* name;
        Text password;
        Text current;
        bool has_stored;
        std::string error;  // empty: passes
    };
    // The current password is checked only when a non-blank new password would replace a stored
    // hash. It is trimmed too, so " old secret\n" matches "old secret".
    const Case cases[] = {
        {"no current", "new secret", std::nullopt, true, kCurrentMasterPasswordNeededMessage},
        {"blank current", "new secret", "  ", true, kCurrentMasterPasswordNeededMessage},
        {"wrong current", "new secret", "old secrets", true, kCurrentMasterPasswordWrongMessage},
        {"right current with blanks", "new secret", " old secret\n", true, ""},
        {"no change asked", std::nullopt, std::nullopt, true, ""},
        {"blank new password", "   ", std::nullopt, true, ""},
        {"first password", "new secret", std::nullopt, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Text stored = c.has_stored ? Text(*stored_) : std::nullopt;
        // The arguments are the new password, the current password as given, and the stored hash
        // or none.
        Status checked = check_current_master_password(c.password, c.current, stored);
        if (c.error.empty()) {
            EXPECT_TRUE(checked.ok()) << checked.error();
        } else {
            ASSERT_FALSE(checked.ok());
            EXPECT_EQ(checked.error(), c.error);
        }
    }
}

// A stored string that is no valid hash gets the same message as a wrong current password, not an
// error of its own.
TEST_F(MasterPasswordRuleTest, AHashThatDoesNotParseMakesTheCurrentPasswordWrong) {
    Status checked =
        check_current_master_password(Text("new secret"), Text("anything"), Text("not-a-hash"));
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.error(), kCurrentMasterPasswordWrongMessage);
}

}  // namespace
}  // namespace tavrinel::protect
