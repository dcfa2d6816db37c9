// The user's languages on a POSIX desktop, read from the locale variables as gettext reads them
// for messages. Pure: the caller reads the environment.
#pragma once

#include <string>
#include <vector>

namespace tavrinel::platform::linux_host {

// The values of the locale variables; an empty value counts as unset.
struct LocaleVariables {
    std::string language = {};     // LANGUAGE: locale names separated by ':'
    std::string lc_all = {};       // LC_ALL
    std::string lc_messages = {};  // LC_MESSAGES
    std::string lang = {};         // LANG
};

// The locale names the user's messages are looked up in, most preferred first:
// 1. The messages locale is the first set of LC_ALL, LC_MESSAGES and LANG, else "C".
// 2. A messages locale of exactly "C" or "POSIX" is the whole answer; LANGUAGE is ignored.
// 3. Otherwise the non-empty entries of LANGUAGE, up to and including an entry that is exactly
//    "C" or "POSIX" (the untranslated messages end the search); without any, the messages
//    locale alone.
std::vector<std::string> message_locales(const LocaleVariables& variables);

}  // namespace tavrinel::platform::linux_host
