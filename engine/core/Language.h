#pragma once

// The device language, named as the engine lists languages ("English",
// "German", "ChineseSimplified", "ChineseTraditional", ..., "Unknown").

#include <string>
#include <string_view>

namespace engine
{

// The language of a POSIX locale name ("ll_RR.codeset@modifier", or a script
// form such as "zh-Hant"). A bare "zh" is "Chinese"; "C", "POSIX" and an
// empty name are "English"; a language the list lacks is "Unknown".
std::string LanguageFromLocale(std::string_view locale);

// The locale of this process from LC_ALL, LC_MESSAGES, then LANG (the first
// that is set and not empty); "" when none is.
std::string SystemLocale();

} // namespace engine
