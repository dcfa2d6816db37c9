// The order of the locale variables and the "C" rule, as gettext applies them to messages.
#include "platform/linux/locale_languages.h"

#include <gtest/gtest.h>

namespace tavrinel::platform::linux_host {
namespace {

TEST(LocaleLanguagesTest, GettextOrderOfTheLocaleVariables) {
    struct Case {
        LocaleVariables variables;
        std::vector<std::string> locales;
    };
    const Case cases[] = {
        // Nothing set: the "C" locale.
        {{}, {"C"}},
        {{.lang = "de_DE.UTF-8"}, {"de_DE.UTF-8"}},
        {{.lc_messages = "fr_FR.UTF-8", .lang = "de_DE.UTF-8"}, {"fr_FR.UTF-8"}},
        {{.lc_all = "ru_RU.UTF-8", .lc_messages = "fr_FR.UTF-8", .lang = "de_DE.UTF-8"},
         {"ru_RU.UTF-8"}},
        // LANGUAGE comes first, in its own order, empty entries skipped.
        {{.language = "pt_BR:de::ja", .lc_all = "ru_RU.UTF-8"}, {"pt_BR", "de", "ja"}},
        {{.language = "sr@latin:zh_TW", .lang = "de_DE.UTF-8"}, {"sr@latin", "zh_TW"}},
        // LANGUAGE without an entry counts as unset.
        {{.language = ":", .lang = "de_DE.UTF-8"}, {"de_DE.UTF-8"}},
        // Under "C" or "POSIX" LANGUAGE is ignored, whichever variable sets it.
        {{.language = "de:fr"}, {"C"}},
        {{.language = "de:fr", .lang = "C"}, {"C"}},
        {{.language = "de:fr", .lc_all = "POSIX", .lang = "de_DE.UTF-8"}, {"POSIX"}},
        {{.language = "de:fr", .lc_messages = "C", .lang = "de_DE.UTF-8"}, {"C"}},
        // "C.UTF-8" is a locale of its own: LANGUAGE is kept.
        {{.language = "de:fr", .lang = "C.UTF-8"}, {"de", "fr"}},
        {{.lang = "C.UTF-8"}, {"C.UTF-8"}},
        // An entry "C" ends the list: the untranslated messages come before the rest.
        {{.language = "de:C:fr", .lang = "de_DE.UTF-8"}, {"de", "C"}},
        // An empty variable counts as unset.
        {{.lc_all = "", .lc_messages = "", .lang = "ja_JP.UTF-8"}, {"ja_JP.UTF-8"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(message_locales(c.variables), c.locales)
            << "LANGUAGE=" << c.variables.language << " LC_ALL=" << c.variables.lc_all
            << " LC_MESSAGES=" << c.variables.lc_messages << " LANG=" << c.variables.lang;
    }
}

}  // namespace
}  // namespace tavrinel::platform::linux_host
