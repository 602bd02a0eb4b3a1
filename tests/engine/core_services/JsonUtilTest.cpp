/*
 * Checks the strict reading of integers from JSON and the limits put on JSON text from outside.
 * The limits cover size in bytes and depth of nesting, and are applied before the parser sees the
 * text. ReadJson reports a problem as text in its result, while ParseJson throws. Both are tried
 * with the plain and the ordered JSON type.
 */
#include <gtest/gtest.h>

#include "engine/core/JsonUtil.h"

using namespace engine;

// The type of the stored value decides, not only its size: 3.0 and 1e2 are whole numbers but parse
// as floating point, so they are refused. 18446744073709551615 is stored as unsigned, and a
// careless cast to a signed type would turn it into -1.
TEST(JsonUtilTest, OnlyThirtyTwoBitIntegers)
{
    struct Case
    {
        const char* json;
        std::optional<int32_t> expected;
    };
    const Case cases[] = {
        {"5", 5},
        {"-7", -7},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {"3.0", std::nullopt},
        {"1e2", std::nullopt},
        {"true", std::nullopt},
        {"\"5\"", std::nullopt},
        {"null", std::nullopt},
        {"[1]", std::nullopt},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(JsonInt(nlohmann::json::parse(c.json)), c.expected) << c.json;
        EXPECT_EQ(JsonInt(nlohmann::ordered_json::parse(c.json)), c.expected) << c.json;
    }
}

namespace
{

// Nested(2) gives "[[1]]", so the depth equals the argument as long as the inner text has no
// brackets.
std::string Nested(int depth, const std::string& inner = "1")
{
    return std::string(static_cast<size_t>(depth), '[') + inner +
           std::string(static_cast<size_t>(depth), ']');
}

} // namespace

TEST(JsonUtilTest, OutsideTextIsRefusedWhenDeeperOrLargerThanItsLimitsBeforeParsing)
{
    // Allows 64 bytes and 4 levels, small enough to reach both limits with short texts.
    const JsonLimits small{64, 4};
    struct Case
    {
        const char* name;
        std::string text;
        JsonLimits limits;
        const char* error; // part of the reason; "" when the text reads
    };
    // Several rows test the scan for brackets. In the row with the escaped backslash the string
    // ends at the next quote, so the four brackets after it count, and with the outer one they
    // make 5. The 300,000 levels take about 600,000 bytes, which is under the size limit, so depth
    // is what stops them. For the size cap, 62 letters and two quotes make exactly 64 bytes.
    const Case cases[] = {
        {"at the depth limit", Nested(64), kJsonReplyLimits, ""},
        {"one level deeper", Nested(65), kJsonReplyLimits, "nests deeper than 64 levels"},
        {"objects count as levels", R"({"a":{"b":{"c":{"d":1}}}})", small, ""},
        {"a fifth object level", R"({"a":{"b":{"c":{"d":{"e":1}}}}})", small, "nests deeper than 4"},
        {"brackets in strings do not count", R"(["[[[[[[", "{{{{{{\"[[[[["])", small, ""},
        {"an escaped backslash ends before the quote", R"(["\\", [[[[1]]]]])", small, "nests deeper than 4"},
        {"siblings do not add up", "[[[[1]]],[[[2]]],[[[3]]]]", small, ""},
        {"a deep value followed by more keys",
         R"({"status":"0","x":)" + Nested(300000) + R"(,"games":[],"more":1})", kJsonReplyLimits,
         "nests deeper than 64 levels"},
        {"at the size cap", "\"" + std::string(62, 'x') + "\"", small, ""},
        {"over the size cap", "\"" + std::string(63, 'x') + "\"", small,
         "65 bytes, more than the 64 allowed"},
        {"not JSON within the limits", "{broken", kJsonReplyLimits, "syntax error"},
        {"unbalanced closers are left to the parser", "]]]]]", small, "syntax error"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        JsonRead<nlohmann::json> plain = ReadJson<nlohmann::json>(c.text, c.limits);
        JsonRead<nlohmann::ordered_json> ordered = ReadJson<nlohmann::ordered_json>(c.text, c.limits);
        if (*c.error == '\0')
        {
            EXPECT_TRUE(plain) << plain.error;
            EXPECT_TRUE(ordered) << ordered.error;
            continue;
        }
        EXPECT_FALSE(plain);
        EXPECT_FALSE(ordered);
        EXPECT_NE(ordered.error.find(c.error), std::string::npos) << ordered.error;
        // The reason is meant to be read by people, so the library's own prefix must have been
        // removed.
        EXPECT_EQ(ordered.error.find("[json.exception"), std::string::npos) << ordered.error;
    }
}

TEST(JsonUtilTest, ParseThrowsALimitErrorOrTheParsersOwnError)
{
    // About 200,000 bytes, well under the limit of 1 MiB, so this error comes from the depth. The
    // line after it exceeds the size by a single byte.
    EXPECT_THROW(ParseJson<nlohmann::ordered_json>(Nested(100000), kJsonReplyLimits), JsonLimitError);
    EXPECT_THROW(ParseJson<nlohmann::json>(std::string(kJsonReplyLimits.maxBytes + 1, ' '), kJsonReplyLimits),
                 JsonLimitError);
    EXPECT_THROW(ParseJson<nlohmann::json>("[1,", kJsonReplyLimits), nlohmann::json::parse_error);
    // The ordered type keeps b before a, so the text comes back unchanged.
    EXPECT_EQ(ParseJson<nlohmann::ordered_json>(R"({"b":1,"a":[2]})", kJsonLevelLimits).dump(),
              R"({"b":1,"a":[2]})");
    EXPECT_EQ(kJsonLevelLimits.maxBytes, std::size_t{4} << 20);
    EXPECT_EQ(kJsonReplyLimits.maxBytes, std::size_t{1} << 20);
}
