// Which Tesseract models read the user's languages: a locale name's model, and the set of
// installed models for a list of locales in the form Tesseract's Init takes ("deu+eng").
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tavrinel::platform::linux_host {

// Tesseract's model for a locale name "language[_territory][.codeset][@modifier]": "deu" for
// "de_DE.UTF-8", "chi_tra" for "zh_TW", "srp_latn" for "sr_RS@latin", and "eng" for "C" and
// "POSIX" with any codeset (their messages are the untranslated English ones); none for a
// language that Tesseract has no model for.
std::optional<std::string> tesseract_model(std::string_view locale);

// The models of `locales` that are in `installed`, in the order of `locales`, each once, joined
// with '+'; empty when there is none.
std::string tesseract_languages(const std::vector<std::string>& locales,
                                const std::set<std::string>& installed);

}  // namespace tavrinel::platform::linux_host
