// One table from the locale's language (ISO 639) to Tesseract's model name; Chinese, Serbian,
// Azerbaijani and Uzbek also look at the territory or the script modifier.
#include "platform/linux/tesseract_languages.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace tavrinel::platform::linux_host {
namespace {

// Three views into the caller's locale string rather than copies, so they stay valid only while
// that string lives; a part the name lacks is an empty view.
struct LocaleName {
    std::string_view language;
    std::string_view territory;
    std::string_view modifier;
};

// The modifier is cut off first, then the codeset, then language and territory are split at '_'.
// Cutting at '.' first would also drop the modifier: "sr_RS.UTF-8@latin" gives modifier "latin",
// then "sr_RS", so language "sr" and territory "RS".
LocaleName parse(std::string_view locale) {
    LocaleName name;
    const std::size_t at = locale.find('@');
    if (at != std::string_view::npos) {
        name.modifier = locale.substr(at + 1);
        locale = locale.substr(0, at);
    }
    // With no '.', find returns npos and substr keeps the whole string.
    locale = locale.substr(0, locale.find('.'));
    const std::size_t underscore = locale.find('_');
    name.language = locale.substr(0, underscore);
    if (underscore != std::string_view::npos)
        name.territory = locale.substr(underscore + 1);
    return name;
}

// Every language Debian packs a Tesseract model for that locale names can name.
constexpr std::pair<std::string_view, std::string_view> kModels[] = {
    {"af", "afr"},  {"am", "amh"}, {"ar", "ara"}, {"as", "asm"}, {"az", "aze"},  {"be", "bel"},
    {"bg", "bul"},  {"bn", "ben"}, {"bo", "bod"}, {"br", "bre"}, {"bs", "bos"},  {"ca", "cat"},
    {"chr", "chr"}, {"co", "cos"}, {"cs", "ces"}, {"cy", "cym"}, {"da", "dan"},  {"de", "deu"},
    {"dv", "div"},  {"dz", "dzo"}, {"el", "ell"}, {"en", "eng"}, {"eo", "epo"},  {"es", "spa"},
    {"et", "est"},  {"eu", "eus"}, {"fa", "fas"}, {"fi", "fin"}, {"fil", "fil"}, {"fo", "fao"},
    {"fr", "fra"},  {"fy", "fry"}, {"ga", "gle"}, {"gd", "gla"}, {"gl", "glg"},  {"gu", "guj"},
    {"he", "heb"},  {"hi", "hin"}, {"hr", "hrv"}, {"ht", "hat"}, {"hu", "hun"},  {"hy", "hye"},
    {"id", "ind"},  {"in", "ind"}, {"is", "isl"}, {"it", "ita"}, {"iu", "iku"},  {"iw", "heb"},
    {"ja", "jpn"},  {"jv", "jav"}, {"ka", "kat"}, {"kk", "kaz"}, {"km", "khm"},  {"kn", "kan"},
    {"ko", "kor"},  {"ku", "kmr"}, {"ky", "kir"}, {"la", "lat"}, {"lb", "ltz"},  {"lo", "lao"},
    {"lt", "lit"},  {"lv", "lav"}, {"mi", "mri"}, {"mk", "mkd"}, {"ml", "mal"},  {"mn", "mon"},
    {"mr", "mar"},  {"ms", "msa"}, {"mt", "mlt"}, {"my", "mya"}, {"nb", "nor"},  {"ne", "nep"},
    {"nl", "nld"},  {"nn", "nor"}, {"no", "nor"}, {"oc", "oci"}, {"or", "ori"},  {"pa", "pan"},
    {"pl", "pol"},  {"ps", "pus"}, {"pt", "por"}, {"qu", "que"}, {"ro", "ron"},  {"ru", "rus"},
    {"sa", "san"},  {"sd", "snd"}, {"si", "sin"}, {"sk", "slk"}, {"sl", "slv"},  {"sq", "sqi"},
    {"sr", "srp"},  {"su", "sun"}, {"sv", "swe"}, {"sw", "swa"}, {"ta", "tam"},  {"te", "tel"},
    {"tg", "tgk"},  {"th", "tha"}, {"ti", "tir"}, {"tl", "fil"}, {"to", "ton"},  {"tr", "tur"},
    {"tt", "tat"},  {"ug", "uig"}, {"uk", "ukr"}, {"ur", "urd"}, {"uz", "uzb"},  {"vi", "vie"},
    {"yi", "yid"},  {"yo", "yor"},
};

}  // namespace

// The special cases run before the table. The territory matters only for "zh", where any territory
// other than TW, HK or MO (or none) gives "chi_sim". "sr" without "@latin" falls through to the
// table's "srp". Example: "zh_HK.UTF-8" parses to "zh" and "HK", so "chi_tra".
std::optional<std::string> tesseract_model(std::string_view locale) {
    const LocaleName name = parse(locale);
    if (name.language == "C" || name.language == "POSIX")
        return "eng";
    if (name.language == "zh") {
        const bool traditional =
            name.territory == "TW" || name.territory == "HK" || name.territory == "MO";
        return traditional ? "chi_tra" : "chi_sim";
    }
    if (name.language == "sr" && name.modifier == "latin")
        return "srp_latn";
    if ((name.language == "az" || name.language == "uz") && name.modifier == "cyrillic")
        return name.language == "az" ? "aze_cyrl" : "uzb_cyrl";
    // A linear search that takes the first entry whose language matches; several languages may
    // share a model, as "in" and "id" both give "ind".
    const auto* found =
        std::find_if(std::begin(kModels), std::end(kModels),
                     [&](const auto& entry) { return entry.first == name.language; });
    if (found == std::end(kModels))
        return std::nullopt;
    return std::string(found->second);
}

// Order comes from `locales`, so duplicates are found with a linear search of `models` and not
// with a set, which would sort them. Example: {"de_AT", "de_DE", "en_US"} with {"deu", "eng"}
// installed gives "deu+eng". Locales with no model or no installed model are skipped.
std::string tesseract_languages(const std::vector<std::string>& locales,
                                const std::set<std::string>& installed) {
    std::vector<std::string> models;
    for (const std::string& locale : locales) {
        std::optional<std::string> model = tesseract_model(locale);
        if (model && installed.contains(*model) &&
            std::find(models.begin(), models.end(), *model) == models.end())
            models.push_back(std::move(*model));
    }
    std::string joined;
    for (const std::string& model : models)
        joined += (joined.empty() ? "" : "+") + model;
    return joined;
}

}  // namespace tavrinel::platform::linux_host
