/*
 * Turns a locale name into the engine's language name and reads the process locale from the
 * environment. SystemLocale returns the raw value, codeset included, and LanguageFromLocale does
 * the splitting, so the result of one can be passed to the other.
 */
#include "engine/core/Language.h"

#include <cstdlib>
#include <utility>

#include "engine/core/Text.h"

namespace engine
{

std::string LanguageFromLocale(std::string_view locale)
{
    const std::string lower = ToLowerAscii(locale);
    // With no separator, end is npos and substr returns the whole name. "zh_TW.UTF-8" gives code
    // "zh" and rest "tw.utf-8".
    const size_t end = lower.find_first_of("_-.@");
    const std::string code = lower.substr(0, end);
    const std::string rest = end == std::string::npos ? "" : lower.substr(end + 1);
    if (code == "zh")
    {
        if (rest.empty())
            return "Chinese";
        // Matched as prefixes because rest may still carry a codeset or region, as in "hant-hk".
        for (const char* traditional : {"tw", "hk", "mo", "hant"})
            if (StartsWith(rest, traditional))
                return "ChineseTraditional";
        return "ChineseSimplified";
    }
    // The suffix is already cut off, so "C.UTF-8" arrives here as "c".
    if (code.empty() || code == "c" || code == "posix")
        return "English";
    static const std::pair<const char*, const char*> kNames[] = {
        {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},    {"be", "Belarusian"},
        {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},     {"da", "Danish"},
        {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},  {"fo", "Faroese"},
        {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},    {"el", "Greek"},
        {"he", "Hebrew"},        {"hu", "Hungarian"},     {"is", "Icelandic"}, {"id", "Indonesian"},
        {"it", "Italian"},       {"ja", "Japanese"},      {"ko", "Korean"},    {"lv", "Latvian"},
        {"lt", "Lithuanian"},    {"nb", "Norwegian"},     {"nn", "Norwegian"}, {"no", "Norwegian"},
        {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},  {"ru", "Russian"},
        {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"},    {"sl", "Slovenian"},
        {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},      {"tr", "Turkish"},
        {"uk", "Ukrainian"},     {"vi", "Vietnamese"},
    };
    for (const auto& [iso, name] : kNames)
        if (code == iso)
            return name;
    return "Unknown";
}

std::string SystemLocale()
{
    // An empty variable counts as unset: with LC_ALL="", no LC_MESSAGES and LANG=de_DE.UTF-8, the
    // LANG value is returned.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    return {};
}

} // namespace engine
