// gettext ignores LANGUAGE under "C" only: "C.UTF-8" is a locale of its own there and keeps it.
#include "platform/linux/locale_languages.h"

#include <string_view>

namespace tavrinel::platform::linux_host {
namespace {

bool is_untranslated(std::string_view locale) {
    return locale == "C" || locale == "POSIX";
}

}  // namespace

std::vector<std::string> message_locales(const LocaleVariables& variables) {
    std::string locale = "C";
    // The first non-empty value in the order LC_ALL, LC_MESSAGES, LANG wins. For example LC_ALL=""
    // with LC_MESSAGES="de_DE.UTF-8" gives "de_DE.UTF-8".
    for (const std::string* value : {&variables.lc_all, &variables.lc_messages, &variables.lang}) {
        if (!value->empty()) {
            locale = *value;
            break;
        }
    }
    if (is_untranslated(locale))
        return {locale};

    std::vector<std::string> locales;
    std::string_view rest = variables.language;
    while (!rest.empty()) {
        // The split runs until rest is empty. For example "de::fr:C:es" yields "de" and "fr",
        // skips the empty entry, then keeps "C" and stops, so "es" is never read.
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (entry.empty())
            continue;
        locales.emplace_back(entry);
        if (is_untranslated(entry))
            break;
    }
    // A LANGUAGE that is unset or holds only colons, such as ":", leaves the list empty, so the
    // answer falls back to the messages locale.
    if (locales.empty())
        locales.push_back(locale);
    return locales;
}

}  // namespace tavrinel::platform::linux_host
