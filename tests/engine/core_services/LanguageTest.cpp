/*
 * Checks which engine language name a locale string maps to, and which environment variable
 * supplies the system locale. The mapping runs from a table of pairs. The other test rewrites
 * LC_ALL, LC_MESSAGES and LANG, which belong to the whole process, so it saves them first and puts
 * them back at the end for the tests that follow.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/Language.h"

using namespace engine;

TEST(LanguageTest, LocaleNamesMapToTheEnginesLanguageNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh_HK", "ChineseTraditional"},
        {"zh-Hant", "ChineseTraditional"},
        {"zh_MO.UTF-8", "ChineseTraditional"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_SG", "ChineseSimplified"},
        // A region is read where it stands: these are not Taiwan or Hong Kong.
        {"zh_CN.UTF-8@hk", "ChineseSimplified"},
        {"zh", "Chinese"},
        {"en_US.UTF-8", "English"},
        {"EN_gb", "English"},
        {"C", "English"},
        {"C.UTF-8", "English"},
        {"POSIX", "English"},
        {"", "English"},
        {"de_DE@euro", "German"},
        {"nb_NO", "Norwegian"},
        {"sr_RS@latin", "SerboCroatian"},
        {"xx_YY", "Unknown"},
    };
    for (const auto& [locale, name] : cases)
        EXPECT_EQ(LanguageFromLocale(locale), name) << locale;
}

TEST(LanguageTest, SystemLocaleTakesTheFirstVariableThatIsSet)
{
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // An empty optional records a variable that was unset, as opposed to one set to an empty
    // string.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i)
        if (const char* v = std::getenv(names[i]))
            saved[i] = v;

    ::setenv("LC_ALL", "", 1);
    ::setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
    ::setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(SystemLocale(), "de_DE.UTF-8") << "an empty variable counts as unset";
    ::setenv("LC_ALL", "ja_JP", 1);
    EXPECT_EQ(SystemLocale(), "ja_JP");
    // Variables that were unset at the start stay removed after this, so the last loop only has to
    // restore saved ones.
    for (const char* n : names)
        ::unsetenv(n);
    EXPECT_EQ(SystemLocale(), "");

    for (int i = 0; i < 3; ++i)
        if (saved[i])
            ::setenv(names[i], saved[i]->c_str(), 1);
}
