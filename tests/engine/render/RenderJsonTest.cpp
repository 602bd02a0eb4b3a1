/*
 * Checks that ReadInt and ReadMask accept a JSON number only when it fits their 32-bit target, and
 * otherwise return false and leave the caller's variable as it was. One table of values goes
 * through both readers, with the log's stderr output off meanwhile.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Log.h"
#include "engine/render/RenderJson.h"

using namespace engine;
using nlohmann::json;

namespace
{

class RenderJsonTest : public ::testing::Test
{
protected:
    void SetUp() override { Log::SetStderrEnabled(false); }
    void TearDown() override { Log::SetStderrEnabled(true); }
};

TEST_F(RenderJsonTest, IntegersAndMasksMustFitWithoutWrapping)
{
    struct Case
    {
        json value;
        std::optional<int> asInt;
        std::optional<uint32_t> asMask;
    };
    // -1 is the one negative value accepted as a mask, meaning all bits set; -2 is refused, not
    // wrapped to 0xFFFFFFFE. 3.0 is refused although whole, because it parses as a float.
    const Case cases[] = {
        {json::parse("5"), 5, 5u},
        {json(5), 5, 5u}, // a signed number made in code
        {json::parse("-1"), -1, 0xFFFFFFFFu},
        {json::parse("-2"), -2, std::nullopt},
        {json::parse("2147483647"), 2147483647, 2147483647u},
        {json::parse("2147483648"), std::nullopt, 2147483648u},
        {json::parse("4294967295"), std::nullopt, 0xFFFFFFFFu},
        {json::parse("4294967296"), std::nullopt, std::nullopt},
        // Past the signed 64-bit range: read as signed these would be -5 and -1.
        {json::parse("18446744073709551611"), std::nullopt, std::nullopt},
        {json::parse("18446744073709551615"), std::nullopt, std::nullopt},
        {json::parse("3.0"), std::nullopt, std::nullopt},
        {json("7"), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
    {
        const json props = {{"v", c.value}};
        // 123 and 77 occur in no row, so a reader that wrote its output before refusing would fail
        // the value_or comparison.
        int i = 123;
        EXPECT_EQ(renderjson::ReadInt(props, "v", i), c.asInt.has_value()) << c.value.dump();
        EXPECT_EQ(i, c.asInt.value_or(123)) << c.value.dump();
        uint32_t m = 77;
        EXPECT_EQ(renderjson::ReadMask(props, "v", m), c.asMask.has_value()) << c.value.dump();
        EXPECT_EQ(m, c.asMask.value_or(77)) << c.value.dump();
    }
}

} // namespace
