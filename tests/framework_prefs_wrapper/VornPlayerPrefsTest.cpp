/*
 * Pins down the behaviour of a static key-value store backed by a shared JSON document. Values go
 * in through typed setters or a whole document, and come out through typed getters that fall back
 * to a default when the stored kind differs. Since the store is static, the fixture swaps in an
 * empty document before each test. Text and document loading are both covered, including the rule
 * that a refused load leaves the current contents alone.
 */
#include "framework/VornPlayerPrefs.h"
#include "engine/core/JsonUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace
{

using nlohmann::json;

class VornPlayerPrefsTest : public ::testing::Test
{
protected:
    // Replacing the whole document, rather than deleting keys, matters because a deleted key stays
    // behind as null and would appear in ToJson.
    void SetUp() override { VornPlayerPrefs::Serialize(std::make_shared<json>(json::object())); }
};

TEST_F(VornPlayerPrefsTest, GettersReadOnlyTheirOwnKind)
{
    VornPlayerPrefs::SetInt("i", 5);
    VornPlayerPrefs::SetFloat("f", 0.25f);
    VornPlayerPrefs::SetString("s", "text");

    struct Case
    {
        const char* key;
        int32_t asInt;
        float asFloat;
        const char* asString;
    };
    // Defaults: 7, 1.5, "none"; only the matching kind gives the stored value.
    const Case cases[] = {
        {"i", 5, 1.5f, "none"},
        {"f", 7, 0.25f, "none"},
        {"s", 7, 1.5f, "text"},
        {"missing", 7, 1.5f, "none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(VornPlayerPrefs::GetInt(c.key, 7), c.asInt);
        EXPECT_FLOAT_EQ(VornPlayerPrefs::GetFloat(c.key, 1.5f), c.asFloat);
        EXPECT_EQ(VornPlayerPrefs::GetString(c.key, "none"), c.asString);
    }
    EXPECT_EQ(VornPlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(VornPlayerPrefs::GetFloat("missing"), 0.0f);
    EXPECT_EQ(VornPlayerPrefs::GetString("missing"), "");
}

TEST_F(VornPlayerPrefsTest, SettersReplaceTheValueAndItsKind)
{
    VornPlayerPrefs::SetInt("a", 1);
    VornPlayerPrefs::SetString("a", "now text");
    // One key holds one value: storing text removed the integer 1, so the integer getter falls
    // back to -1 instead of finding the old number.
    EXPECT_EQ(VornPlayerPrefs::GetInt("a", -1), -1);
    EXPECT_EQ(VornPlayerPrefs::GetString("a"), "now text");
    // The smallest 32-bit integer, written as a subtraction because 2147483648 does not fit an int
    // literal and its negation would have a wider type.
    VornPlayerPrefs::SetInt("a", -2147483647 - 1);
    EXPECT_EQ(VornPlayerPrefs::GetInt("a"), -2147483647 - 1);
}

TEST_F(VornPlayerPrefsTest, RoundTripThroughJsonText)
{
    VornPlayerPrefs::SetInt("i", 5);
    VornPlayerPrefs::SetFloat("b", 0.25f);
    VornPlayerPrefs::SetString("s", "é \"quoted\"");
    const std::string text = VornPlayerPrefs::ToJson();
    // Both sides are parsed before comparing, so key order and spacing do not matter. 0.25 is
    // exact in binary, so widening the float cannot alter the number written.
    EXPECT_EQ(json::parse(text), json::parse(R"({"b":0.25,"i":5,"s":"é \"quoted\""})"));

    VornPlayerPrefs::Clear();
    EXPECT_EQ(VornPlayerPrefs::ToJson(), "{}");
    VornPlayerPrefs::Serialize(text);
    EXPECT_EQ(VornPlayerPrefs::GetInt("i"), 5);
    EXPECT_FLOAT_EQ(VornPlayerPrefs::GetFloat("b"), 0.25f);
    EXPECT_EQ(VornPlayerPrefs::GetInt("b"), 0);
    EXPECT_EQ(VornPlayerPrefs::GetString("s"), "é \"quoted\"");
}

TEST_F(VornPlayerPrefsTest, NumberKindsAsTheReaderAssignsThem)
{
    // The parser picks the kind from the spelling: digits alone become an integer, while a
    // fraction or exponent makes a float. So 1e2 and 2.0 are floats even though their values are
    // whole.
    VornPlayerPrefs::Serialize(R"({"small":42,"negative":-3,"large":3000000000,"fraction":2.5,"exponent":1e2,
                                  "whole":2.0,"flag":true})");
    EXPECT_EQ(VornPlayerPrefs::GetInt("small"), 42);
    EXPECT_EQ(VornPlayerPrefs::GetInt("negative"), -3);
    // 3000000000 is above the 32-bit maximum of 2147483647, so the integer getter refuses it
    // instead of wrapping. It is still of integer kind, so the float getter gives its default too.
    EXPECT_EQ(VornPlayerPrefs::GetInt("large", 9), 9);
    EXPECT_EQ(VornPlayerPrefs::GetFloat("large", 9), 9);
    EXPECT_FLOAT_EQ(VornPlayerPrefs::GetFloat("fraction"), 2.5f);
    EXPECT_FLOAT_EQ(VornPlayerPrefs::GetFloat("exponent"), 100.0f);
    EXPECT_EQ(VornPlayerPrefs::GetInt("exponent", 9), 9);
    EXPECT_FLOAT_EQ(VornPlayerPrefs::GetFloat("whole"), 2.0f);
    EXPECT_EQ(VornPlayerPrefs::GetInt("flag", 9), 9);
    EXPECT_EQ(VornPlayerPrefs::GetString("flag", "x"), "x");
}

TEST_F(VornPlayerPrefsTest, DeleteKeyLeavesANull)
{
    VornPlayerPrefs::SetInt("a", 5);
    VornPlayerPrefs::DeleteKey("a");
    // Deleting an absent key must not create a null entry for it, as the exact text below shows.
    VornPlayerPrefs::DeleteKey("never-set");
    EXPECT_EQ(VornPlayerPrefs::ToJson(), R"({"a":null})");
    EXPECT_EQ(VornPlayerPrefs::GetInt("a", 7), 7);
    EXPECT_EQ(VornPlayerPrefs::GetString("a", "d"), "d");
}

TEST_F(VornPlayerPrefsTest, BadTextOrNonObjectRootLeavesTheStoreUnchanged)
{
    VornPlayerPrefs::SetInt("kept", 1);
    // The first and last entries fail to parse. The four between are valid JSON whose root is not
    // an object, so they have to be refused after parsing.
    const char* bad[] = {"{not json", "[1,2]", "3", "\"text\"", "null", ""};
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        EXPECT_ANY_THROW(VornPlayerPrefs::Serialize(text));
        EXPECT_EQ(VornPlayerPrefs::GetInt("kept"), 1);
    }
    // Saved text is outside text: too deep or too large is refused before parsing.
    const std::string deep = R"({"a":)" + std::string(300000, '[') + std::string(300000, ']') + R"(,"b":1})";
    // 2u << 20 is 2097152 characters in one flat string, so size alone triggers the limit here,
    // whereas the text above trips it by nesting.
    const std::string large = R"({"a":")" + std::string(2u << 20, 'x') + R"("})";
    for (const std::string& text : {deep, large})
    {
        EXPECT_THROW(VornPlayerPrefs::Serialize(text), engine::JsonLimitError);
        EXPECT_EQ(VornPlayerPrefs::GetInt("kept"), 1);
    }
    // The document overload does no parsing, so it needs a root check of its own; an array is
    // refused before it can replace the store.
    EXPECT_THROW(VornPlayerPrefs::Serialize(std::make_shared<json>(json::array({1}))), std::invalid_argument);
    EXPECT_EQ(VornPlayerPrefs::GetInt("kept"), 1);
    EXPECT_EQ(VornPlayerPrefs::ToJson(), R"({"kept":1})");
}

TEST_F(VornPlayerPrefsTest, ADocumentIsSharedWithTheCaller)
{
    // The braces hold one pair that starts with a string, which nlohmann reads as the object
    // {"x":1} and not as an array.
    auto document = std::make_shared<json>(json{{"x", 1}});
    VornPlayerPrefs::Serialize(document);
    VornPlayerPrefs::SetInt("y", 2);
    // Writes are visible in both directions, so the store keeps the caller's pointer and not a
    // copy. A caller that goes on changing the document changes the preferences too.
    EXPECT_EQ((*document)["y"], 2);
    (*document)["x"] = 10;
    EXPECT_EQ(VornPlayerPrefs::GetInt("x"), 10);

    // A fresh (null) document becomes an empty object on first use.
    VornPlayerPrefs::Serialize(std::make_shared<json>());
    EXPECT_EQ(VornPlayerPrefs::GetInt("x", 3), 3);
    EXPECT_EQ(VornPlayerPrefs::ToJson(), "{}");
}

} // namespace
