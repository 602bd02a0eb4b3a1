/*
 * Checks the text helpers: number formatting and strict number parsing, placeholders, splitting,
 * joining, trimming, and case folding limited to ASCII. Most tests walk a table of inputs, where
 * an empty optional stands for input that must be refused. Formatting and parsing have to agree
 * with each other and ignore the C locale; the test for that changes the locale of the whole
 * process and sets it back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "engine/core/Text.h"

using namespace engine;

TEST(TextTest, FormatDecimalGeneralSevenDigits)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // Values are rounded to seven significant digits before the notation is chosen: 9999999.5
    // rounds up to 10000000 and so prints as 1E+07, while 1234567 stays plain. On the small side
    // 0.0001 is plain and 0.00001 takes an exponent. Negative zero loses its sign.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {0.5, "0.5"},
        {2.25, "2.25"},
        {1.0 / 3.0, "0.3333333"},
        {0.1f, "0.1"}, // a float widened to double still prints short
        {-12.5, "-12.5"},
        {1234567.0, "1234567"},
        {12345678.0, "1.234568E+07"},
        {1e7, "1E+07"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {0.000001, "1E-06"},
        {1.5e-10, "1.5E-10"},
        {1e100, "1E+100"},
        {123456.75, "123456.8"},
        {9999999.5, "1E+07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDecimal(c.value), c.text) << c.value;
}

TEST(TextTest, ParseFloatAndDouble)
{
    struct Case
    {
        const char* text;
        std::optional<double> value;
    };
    // The whole text must be a number: one leading sign is allowed, but spaces, a comma, hex and
    // the names of infinity and NaN are not. 1e400 overflows a double and is refused instead of
    // becoming infinity.
    const Case cases[] = {
        {"1", 1.0},
        {"+2.5", 2.5},
        {"-0.75", -0.75},
        {"1E-06", 1e-6},
        {"1.234568E+07", 1.234568e7},
        {".5", 0.5},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"++1", std::nullopt},
        {"+-1", std::nullopt},
        {"-", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1,5", std::nullopt},
        {"1x", std::nullopt},
        {"inf", std::nullopt},
        {"-Infinity", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"1e400", std::nullopt},
    };
    for (const Case& c : cases)
    {
        auto d = ParseDouble(c.text);
        EXPECT_EQ(d.has_value(), c.value.has_value()) << c.text;
        // A mismatch was reported just above; this guard only avoids reading an empty optional.
        if (d && c.value)
        {
            EXPECT_DOUBLE_EQ(*d, *c.value) << c.text;
        }
        auto f = ParseFloat(c.text);
        EXPECT_EQ(f.has_value(), c.value.has_value()) << c.text;
        if (f && c.value)
        {
            EXPECT_FLOAT_EQ(*f, static_cast<float>(*c.value)) << c.text;
        }
    }
    EXPECT_FALSE(ParseFloat("1e39").has_value()); // beyond float
}

TEST(TextTest, FloatTextRoundTripsWithinSevenDigits)
{
    // Includes values next to the largest float and the smallest normal one. Seven digits leave a
    // relative error of up to 5e-7, which the 1e-6 tolerance covers.
    for (float v : {0.3333333f, 2.25f, -1e-6f, 123456.7f, 3.4e38f, 1.17549435e-38f})
    {
        auto back = ParseFloat(FormatDecimal(v));
        ASSERT_TRUE(back.has_value()) << v;
        EXPECT_NEAR(*back, v, std::fabs(v) * 1e-6f) << v;
    }
}

TEST(TextTest, ParseIntegers)
{
    struct Case
    {
        const char* text;
        std::optional<int32_t> value;
    };
    // Both ends of the 32-bit range parse, and one past the top is refused instead of wrapping.
    const Case cases[] = {
        {"0", 0},
        {"+7", 7},
        {"-7", -7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"+-7", std::nullopt},
        {"1.0", std::nullopt},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"0x1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseInt32(c.text), c.value) << c.text;
    EXPECT_EQ(ParseInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_FALSE(ParseInt64("9223372036854775808").has_value());
}

TEST(TextTest, NoLocaleDependence)
{
    // A decimal-comma locale, if the machine has one, changes nothing.
    const char* old = std::setlocale(LC_ALL, nullptr);
    // A later setlocale call may overwrite the text behind old, so it is copied before the locale
    // changes.
    std::string saved = old ? old : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8"))
    {
        EXPECT_EQ(FormatDecimal(2.5), "2.5");
        EXPECT_EQ(ParseFloat("2.5"), 2.5f);
        EXPECT_FALSE(ParseFloat("2,5").has_value());
    }
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(TextTest, FormatPlaceholders)
{
    EXPECT_EQ(Format("Levels/{0}", 12), "Levels/12");
    EXPECT_EQ(Format("{1}-{0}-{1}", "a", 2.5), "2.5-a-2.5");
    // A number without an argument, a name, an empty pair and an unclosed brace are all copied as
    // they stand.
    EXPECT_EQ(Format("{2} {x} {} {0", 1), "{2} {x} {} {0");
    EXPECT_EQ(Format("{0}", true), "True");
    EXPECT_EQ(Format("BallUnlockState_{0}", -3), "BallUnlockState_-3");
}

TEST(TextTest, FormatDoubledBracesAreLiteral)
{
    struct Case
    {
        const char* format;
        const char* text;
    };
    // Pairs are taken from the left: in {{{0}}} the first two braces give {, then {0} gives 7, and
    // the last two give }. A single } stays as it is.
    const Case cases[] = {
        {"{{0}} is {0}", "{0} is 7"},
        {"{{{0}}}", "{7}"},
        {"{{", "{"},
        {"}}", "}"},
        {"a}}b{{c", "a}b{c"},
        {"{{{{0}}}}", "{{0}}"},
        {"}", "}"},
        {"{0}}}", "7}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.format, 7), c.text) << c.format;
}

TEST(TextTest, SplitJoinTrimBom)
{
    // Two separators in a row give an empty piece, and empty input gives one empty piece, not an
    // empty list.
    EXPECT_EQ(Split("a%^%b%^%%^%c", "%^%"), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(Split("", ","), (std::vector<std::string>{""}));
    EXPECT_EQ(Join({"x", "y", "z"}, "#%#"), "x#%#y#%#z");
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(StripBom("\xEF\xBB\xBF{}"), "{}");
    EXPECT_EQ(StripBom("{}"), "{}");
}

TEST(TextTest, AsciiCaseFolding)
{
    EXPECT_EQ(ToLowerAscii("HTTPS://Example.ORG/A_Z"), "https://example.org/a_z");
    // Bytes outside A-Z, UTF-8 included, stay as they are.
    EXPECT_EQ(ToLowerAscii("\xC3\x84pfel [@`{]"), "\xC3\x84pfel [@`{]");
    EXPECT_TRUE(EqualsIgnoreCase("Content-Type", "content-TYPE"));
    EXPECT_TRUE(EqualsIgnoreCase("", ""));
    // A matching prefix is not enough; the lengths must agree too.
    EXPECT_FALSE(EqualsIgnoreCase("Android_Pure", "android_pur"));
    // These two differ by 0x20, just as upper and lower case letters do, so folding must check for
    // letters first.
    EXPECT_FALSE(EqualsIgnoreCase("[", "{"));
}
