#include <gtest/gtest.h>

#include "engine/core/JsonUtil.h"

using namespace engine;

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
