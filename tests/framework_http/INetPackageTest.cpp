/*
 * Exercises two separate parts of the HTTP layer: the converters from text to typed values, and
 * the way a package is filled from JSON. The conversion tests pair accepted input with the
 * exception type expected for bad input. The package test sends text through one overload, which
 * parses it and passes the document on to the virtual overload.
 */
#include "framework/HttpRevPackage.h"
#include "framework/HttpSendPackage.h"
#include "framework/INetPackage.h"
#include "framework/StringConvertPackege.h"
#include "engine/core/JsonUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

using P = StringConvertPackege;

TEST(StringConvertPackegeTest, ParsesNumbersAndBooleans)
{
    EXPECT_EQ(P::To_string("as is "), "as is ");
    EXPECT_EQ(P::To_int("-42"), -42);
    EXPECT_EQ(P::To_int("2147483647"), 2147483647);
    EXPECT_EQ(P::To_long("9000000000"), 9000000000LL);
    EXPECT_EQ(P::To_byte("255"), 255);
    EXPECT_DOUBLE_EQ(P::To_double("2.5e3"), 2500.0);
    EXPECT_FLOAT_EQ(P::To_float("-0.125"), -0.125f);
    EXPECT_TRUE(P::To_bool("True"));
    EXPECT_TRUE(P::To_bool(" true "));
    EXPECT_FALSE(P::To_bool("FALSE"));
}

TEST(StringConvertPackegeTest, RejectsTextThatIsNotOfTheType)
{
    // A valid prefix is not enough: the whole text has to be consumed, so "12x" and "1.5" fail
    // instead of giving 12 and 1.
    EXPECT_THROW(P::To_int("12x"), std::invalid_argument);
    EXPECT_THROW(P::To_int("1.5"), std::invalid_argument);
    EXPECT_THROW(P::To_int(""), std::invalid_argument);
    EXPECT_THROW(P::To_int("2147483648"), std::out_of_range);
    EXPECT_THROW(P::To_long("99999999999999999999"), std::out_of_range);
    EXPECT_THROW(P::To_byte("256"), std::out_of_range);
    EXPECT_THROW(P::To_byte("-1"), std::out_of_range);
    EXPECT_THROW(P::To_double("abc"), std::invalid_argument);
    EXPECT_THROW(P::To_float("nan"), std::invalid_argument);
    EXPECT_THROW(P::To_bool("yes"), std::invalid_argument);
    EXPECT_THROW(P::To_bool("1"), std::invalid_argument);
}

TEST(INetPackageTest, TextFormParsesAndFillsThroughTheDocumentForm)
{
    // Overriding one overload hides the other by name, so the using-declaration is needed for the
    // calls with text to compile.
    struct Package : HttpRevPackage
    {
        using INetPackage::SerializeFromJson;
        void SerializeFromJson(const nlohmann::json& document) override
        {
            value = document.at("v").get<int>();
        }
        int value = 0;
    };
    Package p;
    p.SerializeFromJson(R"({"v": 7})");
    EXPECT_EQ(p.value, 7);
    EXPECT_THROW(p.SerializeFromJson("{broken"), nlohmann::json::parse_error);
    EXPECT_THROW(
        p.SerializeFromJson(R"({"v":8,"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}"),
        engine::JsonLimitError);
    // The too deep text carried "v":8 in front, so a value still at 7 shows that the document
    // overload was not reached.
    EXPECT_EQ(p.value, 7);

    HttpSendPackage send;
    EXPECT_EQ(send.MessageAPI(), "Unknown");
    EXPECT_EQ(send.RelevantRevPackage(), nullptr);
    EXPECT_EQ(send.ToJson(), "");
}

} // namespace
