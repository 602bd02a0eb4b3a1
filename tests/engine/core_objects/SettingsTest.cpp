/*
 * Feeds argument lists to the command line parser and checks the resulting settings or the error
 * text. Parsing returns false on a bad argument and describes it in the error string, so each case
 * uses its own Settings and error.
 */
#include <gtest/gtest.h>

#include "engine/core/Settings.h"

using namespace engine;

namespace
{
using Args = std::vector<std::string>;

TEST(SettingsTest, EveryOptionParses)
{
    Settings s;
    std::string error;
    // Covers both spellings, a separate value and "--level=7". The seed is the largest unsigned
    // 64-bit number, which a signed or floating-point conversion would not preserve. ASSERT stops
    // here on failure, as the field checks would then mean little.
    ASSERT_TRUE(ParseCommandLine({"--headless", "--frames", "120", "--script", "s.txt", "--screenshot-dir", "shots",
                                  "--data-dir", "/tmp/d", "--seed", "18446744073709551615", "--aspect", "9:19.5",
                                  "--lang", "zh", "--platform", "android-sim", "--level=7", "--scene", "EditorScene",
                                  "--remote-config-url", "http://127.0.0.1:1", "--promo-url", "http://127.0.0.1:2"},
                                 s, error))
        << error;
    EXPECT_TRUE(s.headless);
    EXPECT_EQ(s.frames, 120);
    EXPECT_EQ(s.script, "s.txt");
    EXPECT_EQ(s.screenshotDir, "shots");
    EXPECT_EQ(s.dataDir, "/tmp/d");
    EXPECT_EQ(s.seed, 18446744073709551615ull);
    EXPECT_EQ(s.aspect, "9:19.5");
    EXPECT_EQ(s.lang, "zh");
    EXPECT_EQ(s.platform, "android-sim");
    EXPECT_EQ(s.level, 7);
    EXPECT_EQ(s.scene, "EditorScene");
    EXPECT_EQ(s.remoteConfigUrl, "http://127.0.0.1:1");
    EXPECT_EQ(s.promoUrl, "http://127.0.0.1:2");
    EXPECT_FALSE(s.help);
}

TEST(SettingsTest, BadOptionsAreRefusedWithTheirName)
{
    struct Case
    {
        Args args;
        const char* mention;
    };
    // The second member is text the error must contain. The refused seed 18446744073709551616 is
    // one above the 64-bit maximum, and "12x" shows that trailing characters after a number are
    // not ignored.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"level"}, "level"},
        {{"--frames"}, "needs a value"},
        {{"--frames", "-1"}, "--frames"},
        {{"--frames", "12x"}, "--frames"},
        {{"--seed", "-3"}, "--seed"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--aspect", "16:9"}, "--aspect"},
        {{"--lang", "fr"}, "--lang"},
        {{"--platform", "ios"}, "--platform"},
        {{"--level", "0"}, "--level"},
        {{"--headless=yes"}, "takes no value"},
        {{"--scene", ""}, "--scene"},
    };
    for (const auto& c : cases)
    {
        Settings s;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, s, error)) << c.args[0];
        EXPECT_NE(error.find(c.mention), std::string::npos) << error;
    }
}

TEST(SettingsTest, UsageListsEveryOption)
{
    std::string usage = CommandLineUsage("brekka");
    // This list is kept by hand, so a new option is checked only once its name is added here.
    for (const char* o : {"--help", "--headless", "--frames", "--script", "--screenshot-dir", "--data-dir", "--seed",
                          "--aspect", "--lang", "--platform", "--level", "--scene", "--remote-config-url", "--promo-url"})
        EXPECT_NE(usage.find(o), std::string::npos) << o;
}
} // namespace
