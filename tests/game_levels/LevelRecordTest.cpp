/*
 * Pins down the text form of a level record in both directions: what the writer puts out, what the
 * reader accepts and how it words a refusal. BaseRecord builds a valid record and hands it over as
 * JSON, the tests change a key or two in it, and ReadJson or LevelRecord::Read turns the text into
 * a record or an error that starts with the file key. Reading accepts several spellings of a
 * number but is strict about types and ranges, while writing has one spelling per value, so
 * written text must survive a read and a second write unchanged.
 */
#include "game/LevelRecord.h"

#include <gtest/gtest.h>

#include <string>

using Json = nlohmann::ordered_json;

namespace
{

// A small valid record: one group, an ungrouped cube and a grouped TNT.
Json BaseRecord()
{
    LevelRecord r;
    r.w = 9;
    r.h = 12;
    r.ballCount = 4;
    r.lightGourp = 1;
    LevelGroup g;
    g.name = "groupLayer1";
    g.px = 4;
    g.py = 6;
    g.RotateActionType = 3;
    g.RSLoopCount = -1;
    r.groups.push_back(g);
    // Cell (2, 3) lies inside the 9 x 12 board. The malformed cases start from it, so setting px
    // to 9 gives the message about cell (9, 3).
    r.blocks.push_back({0, 0, 2, 3, 2, 3, 0, 1, 0.5f, 0.25f});
    r.blocks.push_back({12, 1, 4, 7, 0, 1, 90, 1, 1, 1});
    // JSON is returned instead of the record so that tests can put in what the typed fields could
    // not hold, such as a string for ballCount, or drop a key altogether.
    return r.ToJson();
}

// Goes through text, because the reader works on text and not on a parsed document.
LevelReadResult ReadJson(const Json& jd) { return LevelRecord::Read(jd.dump(), "Levels/12"); }

} // namespace

TEST(LevelRecord, WritesCompactTextWithKeysInFormatOrder)
{
    LevelRecord r;
    r.w = 3;
    r.h = 2;
    r.ballCount = 5;
    r.lightGourp = 0;
    r.blocks.push_back({16, 0, 1, 0, 1, 0, 0, 1, 0.95f, 0});
    // Integer keys are written as JSON numbers and float keys as strings, so px is 1 while locPx
    // is "1". The colour 0.95f comes out as "0.95" and not as the longer decimal expansion of the
    // stored float.
    EXPECT_EQ(r.ToText(),
              R"({"w":3,"h":2,"ballCount":5,"lightGourp":0,"bounceType":0,"blocks":[{"type":16,"groupIdx":0,)"
              R"("mesh":"Jewel","px":1,"py":0,"locPx":"1","locPy":"0","rz":"0","cr":"1","cg":"0.95","cb":"0"}],)"
              R"("groups":[]})");
}

TEST(LevelRecord, GroupRecordHasAll45KeysInOrder)
{
    const char* const expected[] = {
        "name",        "px",          "py",           "rz",          "MoveActionType", "MOStartPosX",
        "MOStartPosY", "MOEndPosX",   "MOEndPosY",    "MODelayTime", "MOPlayTime",     "MOEase",
        "MCStartPosX", "MCStartPosY", "MCEndPosX",    "MCEndPosY",   "MCDelayTime1",   "MCPlayTime1",
        "MCEase1",     "MCDelayTime2", "MCPlayTime2", "MCEase2",     "MCLoopCount",    "RotateActionType",
        "ROStartAgl",  "ROEndAgl",    "RODelayTime",  "ROPlayTime",  "ROEase",         "ROClockwise",
        "RCStartAgl",  "RCEndAgl",    "RCDelayTime1", "RCPlayTime1", "RCEase1",        "RCDelayTime2",
        "RCPlayTime2", "RCEase2",     "RCClockwise",  "RCLoopCount", "RSDelayTime",    "RSPlayTime",
        "RSEase",      "RSClockwise", "RSLoopCount"};
    const Json group = BaseRecord()["groups"][0];
    // Asserted before the loop, which would index past the end of the expected names if the group
    // had more keys than the list.
    ASSERT_EQ(group.size(), std::size(expected));
    size_t i = 0;
    for (const auto& [key, value] : group.items())
        EXPECT_EQ(key, expected[i++]);
    // A new group's defaults: play times and loop counts 1, the rest 0.
    LevelGroup fresh;
    // The defaults are looked at through ToJson, so the form is checked together with the value: a
    // play time is the string "1" and a loop count the number 1.
    Json j = [&] {
        LevelRecord r;
        r.w = r.h = 1;
        r.groups.push_back(fresh);
        return r.ToJson()["groups"][0];
    }();
    EXPECT_EQ(j["MOPlayTime"], "1");
    EXPECT_EQ(j["RSLoopCount"], 1);
    EXPECT_EQ(j["MCEase2"], 0);
    EXPECT_EQ(j["ROEndAgl"], "0");
}

TEST(LevelRecord, ReadThenWriteGivesTheSameTextAndRecord)
{
    const std::string text = BaseRecord().dump();
    LevelReadResult read = LevelRecord::Read(text, "Levels/12");
    ASSERT_TRUE(read) << read.error;
    // BaseRecord comes out of ToJson and is already in the writer's form, so comparing the whole
    // text catches any key that was lost, moved or reworded.
    EXPECT_EQ(read.record->ToText(), text);
    EXPECT_EQ(read.record->blocks[1].type, 12);
    EXPECT_EQ(read.record->blocks[1].groupIdx, 1);
    EXPECT_FLOAT_EQ(read.record->blocks[1].rz, 90);
    EXPECT_EQ(read.record->groups[0].RSLoopCount, -1);
}

TEST(LevelRecord, FloatTextFormsReadAndWriteBackCanonically)
{
    struct Case
    {
        // Held as JSON so that a case can be either a string or a bare number; the reader takes
        // both for a float key.
        Json value;
        float expected;
        const char* written;
    };
    // Different spellings of a value meet in one written form: "1E-06" and "1e-6" both give
    // "1E-06", "+2.50" loses its sign and last zero, "9.5E+03" is spelled out as "9500", and "-0"
    // drops its minus.
    const Case cases[] = {
        {"0.95", 0.95f, "0.95"},
        {0.5, 0.5f, "0.5"},
        {3, 3.0f, "3"},
        {"1E-06", 1e-6f, "1E-06"},
        {"1e-6", 1e-6f, "1E-06"},
        {"-90", -90.0f, "-90"},
        {"+2.50", 2.5f, "2.5"},
        {"0.7490165", 0.7490165f, "0.7490165"},
        {"9.5E+03", 9500.0f, "9500"},
        {"-0", 0.0f, "0"},
    };
    for (const Case& c : cases)
    {
        Json jd = BaseRecord();
        // The same value goes into a block key and a group key, so both kinds of entry are held to
        // the same number rules.
        jd["blocks"][0]["locPx"] = c.value;
        jd["groups"][0]["ROStartAgl"] = c.value;
        LevelReadResult read = ReadJson(jd);
        ASSERT_TRUE(read) << c.value.dump() << ": " << read.error;
        EXPECT_FLOAT_EQ(read.record->blocks[0].locPx, c.expected) << c.value.dump();
        EXPECT_FLOAT_EQ(read.record->groups[0].ROStartAgl, c.expected) << c.value.dump();
        Json out = read.record->ToJson();
        EXPECT_EQ(out["blocks"][0]["locPx"], c.written) << c.value.dump();
        EXPECT_EQ(out["groups"][0]["ROStartAgl"], c.written) << c.value.dump();
    }
}

TEST(LevelRecord, MalformedRecordsFailWithTheFileKeyAndProblem)
{
    struct Case
    {
        const char* name;
        std::string text;
        // The expected start of the error. Where the parser adds its own detail, the text stops
        // after "not valid JSON: ".
        const char* message;
    };
    // Builds a fresh BaseRecord for each case, so one case's edit cannot reach the next. The auto
    // parameter is there because every lambda passed in has its own type.
    auto with = [](auto edit) {
        Json jd = BaseRecord();
        edit(jd);
        return jd.dump();
    };
    // Messages give the path to the value and then the problem. 10.0 is refused for an integer
    // although it is whole, because JSON holds it as a floating-point number. 4294967296 is 2 to
    // the power 32, one more than 32 bits can count. Widths 0 and 257 lie just outside 1 to 256,
    // and px 9 is the first column past a board whose columns run from 0 to 8.
    const Case cases[] = {
        {"string for an int", with([](Json& j) { j["ballCount"] = "10"; }),
         "Levels/12: ballCount: expected an integer, got a string"},
        {"fraction for an int", with([](Json& j) { j["ballCount"] = 10.0; }),
         "Levels/12: ballCount: expected an integer, got a number with a fraction or exponent"},
        {"boolean for an int", with([](Json& j) { j["blocks"][1]["groupIdx"] = true; }),
         "Levels/12: blocks[1].groupIdx: expected an integer, got a boolean"},
        {"int beyond 32 bits", with([](Json& j) { j["blocks"][0]["px"] = 4294967296LL; }),
         "Levels/12: blocks[0].px: integer 4294967296 does not fit in 32 bits"},
        {"missing group key", with([](Json& j) { j["groups"][0].erase("MCEase2"); }),
         "Levels/12: groups[0].MCEase2: missing"},
        {"group name not text", with([](Json& j) { j["groups"][0]["name"] = 1; }),
         "Levels/12: groups[0].name: expected a string, got an integer"},
        {"w = 0", with([](Json& j) { j["w"] = 0; }), "Levels/12: w: board width 0 is outside 1 to 256"},
        {"w = 257", with([](Json& j) { j["w"] = 257; }), "Levels/12: w: board width 257 is outside 1 to 256"},
        {"h negative", with([](Json& j) { j["h"] = -3; }), "Levels/12: h: board height -3 is outside 1 to 256"},
        {"missing w", with([](Json& j) { j.erase("w"); }), "Levels/12: w: missing"},
        {"unknown bounceType", with([](Json& j) { j["bounceType"] = 99; }),
         "Levels/12: bounceType: unknown reward type 99"},
        {"negative bounceType", with([](Json& j) { j["bounceType"] = -1; }),
         "Levels/12: bounceType: unknown reward type -1"},
        {"not an object", "[1,2]", "Levels/12: a level record is a JSON object, got an array"},
        {"truncated", BaseRecord().dump().substr(0, 60), "Levels/12: not valid JSON: "},
        {"empty", "", "Levels/12: not valid JSON: "},
        {"number beyond a double", R"({"w":1e400})", "Levels/12: not valid JSON: "},
        {"broken UTF-8", "{\"w\":1,\"x\":\"\xff\"}", "Levels/12: not valid JSON: "},
        {"block kind 17", with([](Json& j) { j["blocks"][1]["type"] = 17; }),
         "Levels/12: blocks[1].type: block kind 17 is not one of 0 to 16"},
        {"block kind -1", with([](Json& j) { j["blocks"][0]["type"] = -1; }),
         "Levels/12: blocks[0].type: block kind -1 is not one of 0 to 16"},
        {"cell outside", with([](Json& j) { j["blocks"][0]["px"] = 9; }),
         "Levels/12: blocks[0]: cell (9, 3) lies outside the 9 x 12 board"},
        {"bad float text", with([](Json& j) { j["blocks"][0]["locPx"] = "1,5"; }),
         "Levels/12: blocks[0].locPx: \"1,5\" is not a decimal number"},
        {"inf float text", with([](Json& j) { j["groups"][0]["px"] = "inf"; }),
         "Levels/12: groups[0].px: \"inf\" is not a decimal number"},
        {"padded float text", with([](Json& j) { j["blocks"][0]["cr"] = " 1"; }),
         "Levels/12: blocks[0].cr: \" 1\" is not a decimal number"},
        {"null for a float", with([](Json& j) { j["blocks"][0]["cg"] = nullptr; }),
         "Levels/12: blocks[0].cg: expected a decimal number as text, got null"},
        {"missing block key", with([](Json& j) { j["blocks"][1].erase("locPy"); }),
         "Levels/12: blocks[1].locPy: missing"},
        {"block not an object", with([](Json& j) { j["blocks"][0] = 5; }),
         "Levels/12: blocks[0]: expected an object, got an integer"},
        {"blocks missing", with([](Json& j) { j.erase("blocks"); }), "Levels/12: blocks: missing"},
        {"groups not an array", with([](Json& j) { j["groups"] = Json::object(); }),
         "Levels/12: groups: expected an array, got an object"},
    };
    for (const Case& c : cases)
    {
        // Calls Read on the text itself, since some cases are not JSON at all and could not pass
        // through ReadJson.
        LevelReadResult read = LevelRecord::Read(c.text, "Levels/12");
        EXPECT_FALSE(read) << c.name;
        // A refused text must leave no record behind, so a caller cannot go on with a half-filled
        // one.
        EXPECT_FALSE(read.record.has_value()) << c.name;
        EXPECT_EQ(read.error.rfind(c.message, 0), 0u) << c.name << ": " << read.error;
    }
}

TEST(LevelRecord, NumbersOutsideTheirRangesAreRefusedNamingTheKey)
{
    struct Case
    {
        const char* key; // group key, block key ("blocks.") or top key ("top.")
        Json inside;     // the edge of the range: read
        Json outside;    // just past it: refused
    };
    // Strings and bare numbers are mixed because the limits hold for both forms. The steps past an
    // edge are large enough to survive rounding to float: near 10000 neighbouring floats lie about
    // 0.001 apart, so 10000.01 stays above the limit. Loop counts go down to -1, which means
    // endless, so -2 is the first one refused.
    const Case cases[] = {
        {"px", "10000", "10000.01"},      {"MOEndPosY", "-10000", "-3e38"},
        {"MCStartPosX", -10000, -10001},  {"blocks.locPx", "-10000", "3e38"},
        {"blocks.locPy", 10000, "1e30"},  {"rz", "-100000", "-100000.1"},
        {"ROEndAgl", "100000", "1e9"},    {"blocks.rz", "100000", "100001"},
        {"MODelayTime", "0", "-0.001"},   {"RSPlayTime", "10000", "1e30"},
        {"RCDelayTime2", 10000, 10000.5}, {"MCLoopCount", -1, -2},
        {"RSLoopCount", 10000, 10001},    {"RCLoopCount", 10000, 2147483647},
        {"top.ballCount", 1000, 1001},    {"top.ballCount", 0, -1},
        {"blocks.cr", "1", "1.01"},       {"blocks.cb", "0", "-0.5"},
    };
    for (const Case& c : cases)
    {
        const std::string key = c.key;
        // Adds the key to any failure in this pass; the messages below show only the reader's
        // error, which is empty when a bad value was accepted.
        SCOPED_TRACE(key);
        auto with = [&](const Json& v)
        {
            Json jd = BaseRecord();
            // The prefix selects the place and substr cuts it off, 7 characters for "blocks." and
            // 4 for "top.". So "blocks.locPx" edits blocks[1].locPx, "top.ballCount" edits
            // ballCount, and a bare "px" edits groups[0].px.
            if (key.rfind("blocks.", 0) == 0)
                jd["blocks"][1][key.substr(7)] = v;
            else if (key.rfind("top.", 0) == 0)
                jd[key.substr(4)] = v;
            else
                jd["groups"][0][key] = v;
            return jd;
        };
        // The reader judges ranges and not sense: px 10000 moves the group far away from its cells
        // and is still read, since start positions are a matter for the level checks.
        LevelReadResult in = ReadJson(with(c.inside));
        EXPECT_TRUE(in) << in.error;
        LevelReadResult out = ReadJson(with(c.outside));
        EXPECT_FALSE(out);
        // Rebuilds the path as the reader words it, so the error has to point at the entry that
        // was edited and not merely mention the key.
        const std::string named = key.rfind("blocks.", 0) == 0 ? "blocks[1]." + key.substr(7)
                                  : key.rfind("top.", 0) == 0  ? key.substr(4)
                                                               : "groups[0]." + key;
        EXPECT_EQ(out.error.rfind("Levels/12: " + named + ": ", 0), 0u) << out.error;
        EXPECT_NE(out.error.find(" is outside "), std::string::npos) << out.error;
    }
}

TEST(LevelRecord, DeepOrOversizedTextIsRefusedBeforeParsing)
{
    // A deep value followed by more keys used to overflow the stack when it
    // was copied into the record's document.
    const std::string deep =
        R"({"w":9,"x":)" + std::string(300000, '[') + std::string(300000, ']') + R"(,"h":12})";
    // The text is about 600,000 characters long and so below the size limit, which leaves the
    // nesting depth as the reason for the refusal.
    LevelReadResult read = LevelRecord::Read(deep, "Levels/12");
    EXPECT_FALSE(read);
    EXPECT_EQ(read.error, "Levels/12: not valid JSON: the text nests deeper than 64 levels");

    std::string padded = BaseRecord().dump();
    // Position 1 is just after the opening brace, so the text stays valid JSON. 4u << 20 is
    // 4194304, so the spaces alone use up the allowance and everything else goes over it.
    padded.insert(1, R"("pad":")" + std::string(4u << 20, ' ') + R"(",)");
    read = LevelRecord::Read(padded, "Levels/12");
    EXPECT_FALSE(read);
    EXPECT_NE(read.error.find("more than the 4194304 allowed"), std::string::npos) << read.error;
}

TEST(LevelRecord, BounceTypeIsOptionalAndARewardLevelReadsNothingElse)
{
    Json noBounce = BaseRecord();
    noBounce.erase("bounceType");
    LevelReadResult plain = ReadJson(noBounce);
    ASSERT_TRUE(plain) << plain.error;
    // A missing bounceType reads as 0, the value of a play level, so blocks and groups are still
    // read as usual.
    EXPECT_EQ(plain.record->bounceType, 0);
    EXPECT_EQ(plain.record->blocks.size(), 2u);

    // Junk blocks and groups are not read on a reward level, and not needed.
    Json reward = BaseRecord();
    reward["bounceType"] = 2;
    // On a play level each of these would be refused: kind 40 is beyond 16, the block lacks its
    // other keys, and groups is not an array.
    reward["blocks"] = Json::array({Json{{"type", 40}}});
    reward["groups"] = "junk";
    LevelReadResult hung = ReadJson(reward);
    ASSERT_TRUE(hung) << hung.error;
    EXPECT_TRUE(hung.record->IsRewardLevel());
    EXPECT_TRUE(hung.record->blocks.empty());
    EXPECT_TRUE(hung.record->groups.empty());

    // Both arrays are left out here, while a play level without blocks is refused as missing a
    // key.
    Json bare = {{"w", 18}, {"h", 18}, {"ballCount", 0}, {"lightGourp", 0}, {"bounceType", 3}};
    LevelReadResult gift = ReadJson(bare);
    ASSERT_TRUE(gift) << gift.error;
    // The writer still writes both arrays.
    EXPECT_EQ(gift.record->ToText(),
              R"({"w":18,"h":18,"ballCount":0,"lightGourp":0,"bounceType":3,"blocks":[],"groups":[]})");
}

TEST(LevelRecord, MeshIsIgnoredOnReadingAndWrittenFromTheKind)
{
    Json jd = BaseRecord();
    // The first block's mesh contradicts its kind and the second has none. Both are read, and the
    // writer derives the names from kinds 0 and 12.
    jd["blocks"][0]["mesh"] = "TNT";
    jd["blocks"][1].erase("mesh");
    LevelReadResult read = ReadJson(jd);
    ASSERT_TRUE(read) << read.error;
    Json out = read.record->ToJson();
    EXPECT_EQ(out["blocks"][0]["mesh"], "Obstruct_Block");
    EXPECT_EQ(out["blocks"][1]["mesh"], "TNT");
    // Rhomb glass shares the cube glass mesh; an unknown kind has none.
    EXPECT_EQ(BlockMeshName(14), "GlassFilletblock");
    EXPECT_EQ(BlockMeshName(2), "Fillet block");
    EXPECT_EQ(BlockMeshName(17), "");
}

TEST(LevelRecord, GroupNumbersComeOnlyFromTheWritersName)
{
    struct Case
    {
        const char* name;
        std::optional<int> number;
    };
    // A number counts only as NameFor would write it: the exact prefix, then a positive number
    // without leading zeros and nothing after it. 99999999999 does not fit in an int and gives no
    // number instead of a cut-off one.
    const Case cases[] = {{"groupLayer1", 1},          {"groupLayer12", 12}, {"groupLayer0", std::nullopt},
                          {"groupLayer01", std::nullopt}, {"groupLayer", std::nullopt},
                          {"groupLayer-2", std::nullopt}, {"GroupLayer3", std::nullopt},
                          {"groupLayer3x", std::nullopt}, {"groupLayer99999999999", std::nullopt}};
    for (const Case& c : cases)
    {
        LevelGroup g;
        g.name = c.name;
        EXPECT_EQ(g.Number(), c.number) << c.name;
    }
    // NameFor must stay in step with Number, because a block's groupIdx finds its group through
    // the number in the name.
    EXPECT_EQ(LevelGroup::NameFor(7), "groupLayer7");
}
