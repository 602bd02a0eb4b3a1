/*
 * Feeds packaged table texts from memory to the template classes and checks parsing, lookup, links
 * between tables, language choice and reloading. The fixture installs a text source over its map;
 * ConfigManager::Reset reads the texts through it, and a table turns its text into rows at the
 * first lookup. A test that edits the map must therefore call Reset before it looks anything up.
 * Tables and ConfigManager keep static state across tests, which is why the fixture sets and
 * clears the hooks and why parse counts are compared with a starting value.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/BallTemplate.h"
#include "framework/ConfigManager.h"
#include "framework/DeskTemplate.h"
#include "framework/GiftTemplate.h"
#include "framework/GlobalTemplate.h"
#include "framework/LevelTemplate.h"
#include "framework/MessageTemplate.h"
#include "framework/SkinStoreTemplate.h"
#include "framework/SoundTemplate.h"
#include "framework/SpinTemplate.h"
#include "framework/StringTemplate.h"

namespace
{

// Rows joined in the packaged format.
std::string Table(const std::vector<std::vector<std::string>>& rows)
{
    // Fields are joined with %^% and rows with %-%, with no separator at the end:
    // {{"1","a"},{"2","b"}} gives 1%^%a%-%2%^%b.
    std::vector<std::string> texts;
    for (const auto& fields : rows)
        texts.push_back(engine::Join(fields, "%^%"));
    return engine::Join(texts, "%-%");
}

// Collects messages of level Error and above while it is in scope. The sink holds a raw pointer to
// this object, so it must not be copied or moved, and the destructor has to unhook it. It clears
// the sink and doesn't put an earlier one back, so two captures must not overlap.
struct LogCapture
{
    std::vector<std::string> errors;
    LogCapture()
    {
        engine::Log::SetSink(
            [](engine::LogLevel level, std::string_view message, void* user)
            {
                if (level >= engine::LogLevel::Error)
                    static_cast<LogCapture*>(user)->errors.emplace_back(message);
            },
            this);
    }
    ~LogCapture() { engine::Log::SetSink(nullptr, nullptr); }
};

// Serves table texts from memory and records which names were asked for.
class TablesFixture : public ::testing::Test
{
protected:
    std::map<std::string, std::string> texts;
    std::vector<std::string> requested;

    void SetUp() override
    {
        texts = {
            {"BallTemplate", Table({{"1", "ball_01", "Red", "0", "0", "1", "0"},
                                    {"2", "ball_02", "Blue", "1", "0", "0", "30"},
                                    {"3", "ball_03", "Star", "2", "3", "0", "0"}})},
            {"DeskTemplate", Table({{"1", "desk_01", "Wood", "0", "0", "1", "0"},
                                    {"2", "desk_02", "Ice", "1", "0", "0", "50"}})},
            {"GlobalTemplate", Table({{"MaxLevel", "120.9"}})},
            {"SkinStoreTemplate", Table({{"desk", "1,2", "1,2,3"}, {"ball", "1,2", "1,2,3"}})},
            {"StringTemplate", Table({{"@1004", "Level {0}"}, {"@1012", "Shop"}})},
            {"StringTemplate_Chinese", Table({{"@1004", "第{0}关"}, {"@1012", "商店"}})},
        };
        // Reset asks for these tables too. Each gets a filler row, because a table without a text
        // is logged as an error and would upset the tests that count error lines.
        for (const char* name : {"GiftTemplate", "LevelInfoTemplate", "LevelTemplate", "MessageTemplate",
                                 "SoundTemplate", "SpinTemplate"})
            texts.emplace(name, Table({{"placeholder", "", "", "", "", "", "", ""}}));
        ConfigManager::SetTextSource(
            [this](const std::string& name) -> std::optional<std::string>
            {
                requested.push_back(name);
                auto it = texts.find(name);
                if (it == texts.end())
                    return std::nullopt;
                return it->second;
            });
        // Language and hook come before Reset because it picks the string table from them, and the
        // list is cleared last so that a test sees only the requests it causes.
        ConfigManager::onLanguageConvert = nullptr;
        ConfigManager::SetSystemLanguage("english");
        ConfigManager::Reset();
        requested.clear();
    }

    void TearDown() override
    {
        // The installed source points at this fixture, so it has to go before the fixture is
        // destroyed.
        ConfigManager::SetTextSource(nullptr);
        ConfigManager::onLanguageConvert = nullptr;
        ConfigManager::SetSystemLanguage("");
        ConfigManager::sInitialized = false;
    }
};

} // namespace

TEST(TemplateColumnReaders, IntegerDecimalAndBooleanFields)
{
    struct IntCase
    {
        const char* text;
        int32_t value;
        bool clean;
    };
    // Spaces round the number and a leading sign are accepted; a space after the sign, a decimal
    // point or a comma is not. 2147483648, one above the int32 limit, reads 0 and doesn't wrap.
    const IntCase ints[] = {
        {" 12 ", 12, true},
        {"-7", -7, true},
        {"+3", 3, true},
        {"1.5", 0, false},
        {"abc", 0, false},
        {"", 0, false},
        {"2147483647", 2147483647, true},
        {"2147483648", 0, false},
        {"1,000", 0, false},
        {"- 4", 0, false},
    };
    for (const IntCase& c : ints)
    {
        // A value no case expects, so the check also proves that a failed read writes 0 and
        // doesn't leave the variable alone.
        int32_t value = -99;
        EXPECT_EQ(TemplateText::ReadInteger(c.text, value), c.clean) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }

    struct DecCase
    {
        const char* text;
        float value;
        bool clean;
    };
    // Unlike integers, decimals take commas between digits, so 1,000.5 is 1000.5, but not a
    // leading one. An exponent without digits, inf, nan and an overflow such as 1e400 read 0.
    const DecCase decs[] = {
        {"1.5", 1.5f, true},    {"1,000.5", 1000.5f, true}, {" -2.25 ", -2.25f, true}, {".5", 0.5f, true},
        {"1e3", 1000.0f, true}, {"120.9", 120.9f, true},    {"abc", 0.0f, false},      {"", 0.0f, false},
        {"1.5x", 0.0f, false},  {",5", 0.0f, false},        {"1e", 0.0f, false},       {"inf", 0.0f, false},
        {"nan", 0.0f, false},   {"1e400", 0.0f, false},
    };
    for (const DecCase& c : decs)
    {
        float value = -99.0f;
        EXPECT_EQ(TemplateText::ReadDecimal(c.text, value), c.clean) << c.text;
        EXPECT_FLOAT_EQ(value, c.value) << c.text;
    }

    struct BoolCase
    {
        const char* text;
        bool value;
    };
    const BoolCase bools[] = {{"True", true}, {" TRUE ", true}, {"false", false}, {"1", false},
                              {"yes", false}, {"", false},      {"tru", false}};
    for (const BoolCase& c : bools)
    {
        bool value = !c.value;
        TemplateText::ReadBoolean(c.text, value);
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST_F(TablesFixture, LookupsJoinKeysWithColonsAndPrefixMatchInTextOrder)
{
    texts["BallTemplate"] = Table({{"1", "a", "", "0", "0", "0", "0"},
                                   {"1:2", "b", "", "0", "0", "0", "0"},
                                   {"10", "c", "", "0", "0", "0", "0"},
                                   {"1:3", "d", "", "0", "0", "0", "0"}});
    ConfigManager::Reset();

    ASSERT_NE(BallTemplate::Tem("1", "2"), nullptr);
    EXPECT_EQ(BallTemplate::Tem("1", "2")->pic, "b");
    EXPECT_EQ(BallTemplate::Tem(1, 2), BallTemplate::Tem("1:2"));
    EXPECT_EQ(BallTemplate::Tem("2"), nullptr);
    EXPECT_EQ(BallTemplate::Tem("1 "), nullptr) << "keys are compared exactly";

    // A prefix matches whole parts between colons: "1" takes 1, 1:2 and 1:3 but not 10, although
    // that key also starts with the character 1.
    std::vector<std::string> keys;
    for (const auto& row : BallTemplate::Lis("1"))
        keys.push_back(row->key);
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "1:2", "1:3"}));
    EXPECT_EQ(BallTemplate::Lis("1", "3").size(), 1u);
}

TEST_F(TablesFixture, RowsAreTypedByColumnAndFieldsAreNotTrimmed)
{
    texts["SoundTemplate"] = Table({{"2044", "Sounds/click", "0.25", "0.8", " True "}});
    texts["StringTemplate"] = Table({{"@1018", " lines\none two "}});
    ConfigManager::Reset();

    auto sound = SoundTemplate::Tem("2044");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->ClipPath, "Sounds/click");
    EXPECT_FLOAT_EQ(sound->Delay, 0.25f);
    EXPECT_FLOAT_EQ(sound->volume, 0.8f);
    EXPECT_TRUE(sound->IsLoop);
    EXPECT_EQ(StringTemplate::Tem("@1018")->text, " lines\none two ");
    EXPECT_EQ(static_cast<int>(GlobalTemplate::Tem("MaxLevel")->value), 120);
    EXPECT_TRUE(SoundTemplate::Problems().empty());
}

TEST_F(TablesFixture, KeyListsShareRowsSkipEmptyEntriesAndKeepMissesAsEmpty)
{
    texts["SkinStoreTemplate"] = Table({{"desk", "", "1,,3"}, {"ball", "2", "1, 3"}});
    texts["GiftTemplate"] = Table({{"1", "@g", "100", "5", "@n", "0", "@b", "3,2,9"}});
    ConfigManager::Reset();

    auto desk = SkinStoreTemplate::Tem("desk");
    ASSERT_NE(desk, nullptr);
    EXPECT_TRUE(desk->DesksList.empty());
    EXPECT_EQ(desk->Desks, nullptr);
    // An empty entry is dropped, so "1,,3" gives two balls, but a key that isn't found keeps its
    // place as null. Code that walks such a list must check each element.
    ASSERT_EQ(desk->BallsList.size(), 2u);
    EXPECT_EQ(desk->BallsList[0], BallTemplate::Tem("1")) << "the list holds the table's own rows";
    EXPECT_EQ(desk->BallsList[1], BallTemplate::Tem("3"));

    auto ball = SkinStoreTemplate::Tem("ball");
    ASSERT_EQ(ball->BallsList.size(), 2u);
    EXPECT_EQ(ball->BallsList[0]->key, "1");
    EXPECT_EQ(ball->BallsList[1], nullptr) << "\" 3\" is not the key \"3\"";
    // The single pointer is the first entry of its list, and null when the list is empty, as for
    // desk->Desks above.
    EXPECT_EQ(ball->Balls, BallTemplate::Tem("1"));
    EXPECT_EQ(ball->Desks, DeskTemplate::Tem("2"));

    auto gift = GiftTemplate::Tem(1);
    ASSERT_NE(gift, nullptr);
    ASSERT_EQ(gift->ballsList.size(), 3u);
    EXPECT_EQ(gift->ballsList[2], nullptr);
    EXPECT_EQ(gift->balls->key, "3");
    EXPECT_EQ(gift->diamond, 100);
    EXPECT_FALSE(GiftTemplate::Problems().empty()) << "the unresolved entry is reported";
}

TEST_F(TablesFixture, DataErrorsSkipTheRowAndKeepTheRest)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::vector<std::string> keys; // keys present afterwards, in order
        std::string firstPic;          // pic of row "1" when present
        int errors;                    // error lines logged by the parse
    };
    const std::string bom = "\xEF\xBB\xBF";
    // The rows have seven fields. A row with too few is dropped and extra fields are ignored; of
    // two rows with one key the first stays. A field that isn't a whole number reads 0 without an
    // error line, while a number out of bounds reads 0 and is logged, so the last case counts 2:
    // lock type 3 and 101 ads.
    const Case cases[] = {
        {"byte-order mark", bom + Table({{"1", "p", "", "0", "0", "0", "0"}}), {"1"}, "p", 0},
        {"trailing row separator", Table({{"1", "p", "", "0", "0", "0", "0"}}) + "%-%", {"1"}, "p", 0},
        {"short row",
         Table({{"1", "p", "", "0", "0", "0", "0"}, {"2", "q", ""}, {"3", "r", "", "0", "0", "0", "0"}}),
         {"1", "3"},
         "p",
         1},
        {"duplicate key",
         Table({{"1", "first", "", "0", "0", "0", "0"}, {"1", "second", "", "0", "0", "0", "0"}}),
         {"1"},
         "first",
         1},
        {"extra fields are ignored",
         Table({{"1", "p", "", "0", "0", "0", "0", "extra", "more"}}),
         {"1"},
         "p",
         0},
        {"bad number reads 0", Table({{"1", "p", "", "zero", "0", "0", "1.5"}}), {"1"}, "p", 0},
        // Prices, ad counts and lock types out of their bounds read 0, logged.
        {"a price below zero", Table({{"1", "p", "", "0", "0", "0", "-1000000"}}), {"1"}, "p", 1},
        {"a price too high", Table({{"1", "p", "", "0", "0", "0", "1000001"}}), {"1"}, "p", 1},
        {"an unknown lock type and too many ads",
         Table({{"1", "p", "", "3", "101", "0", "0"}}),
         {"1"},
         "p",
         2},
    };
    for (const Case& c : cases)
    {
        texts["BallTemplate"] = c.text;
        ConfigManager::Reset();
        // Made after Reset, so it holds only what the parse logs; the call to Dic below is the
        // lookup that starts the parse.
        LogCapture log;
        std::vector<std::string> keys;
        for (const auto& row : BallTemplate::Dic())
            keys.push_back(row->key);
        EXPECT_EQ(keys, c.keys) << c.what;
        if (auto row = BallTemplate::Tem("1"))
        {
            EXPECT_EQ(row->pic, c.firstPic) << c.what;
            EXPECT_EQ(row->lockType, 0) << c.what;
            EXPECT_EQ(row->cost, 0) << c.what;
        }
        EXPECT_EQ(static_cast<int>(log.errors.size()), c.errors) << c.what;
        // Problems lists more than the error log does: a trailing separator and a field that isn't
        // a number leave a problem but no error line. Of these cases only the byte-order mark and
        // the extra fields leave none.
        const bool clean = c.text.rfind(bom, 0) == 0 || std::string(c.what) == "extra fields are ignored";
        EXPECT_EQ(BallTemplate::Problems().empty(), clean) << c.what;
    }
}

TEST_F(TablesFixture, MissingTableIsEmptyWithOneError)
{
    texts.erase("SpinTemplate");
    // In place before Reset so that it covers both the reading and the lookups: the missing table
    // is to be reported once in total, not once per lookup.
    LogCapture log;
    ConfigManager::Reset();
    EXPECT_EQ(SpinTemplate::Tem("1"), nullptr);
    EXPECT_TRUE(SpinTemplate::Dic().Empty());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("SpinTemplate"), std::string::npos);
    EXPECT_NE(GlobalTemplate::Tem("MaxLevel"), nullptr) << "other tables still load";
}

TEST_F(TablesFixture, StringTableFollowsTheLanguage)
{
    struct Case
    {
        const char* language;
        bool convertAway;
        const char* table;
        const char* text;
    };
    const Case cases[] = {
        {"chinesetraditional", false, "StringTemplate_Chinese", "商店"},
        {"chinesesimplified", false, "StringTemplate_Chinese", "商店"},
        {"chinese", false, "StringTemplate_Chinese", "商店"},
        {"english", false, "StringTemplate", "Shop"},
        {"german", false, "StringTemplate", "Shop"},
        {"chinese", true, "StringTemplate", "Shop"},
    };
    for (const Case& c : cases)
    {
        ConfigManager::SetSystemLanguage(c.language);
        ConfigManager::onLanguageConvert = nullptr;
        // The hook gets the language name and may replace it before the table is chosen: chinese
        // becomes english, so the plain table is read though the system language is chinese.
        if (c.convertAway)
            ConfigManager::onLanguageConvert = [](const std::string& name)
            { return name == "chinese" ? std::string("english") : name; };
        requested.clear();
        ConfigManager::Reset();
        ASSERT_FALSE(requested.empty());
        EXPECT_EQ(requested.back(), c.table) << c.language << " is read last";
        // Ten tables with a fixed name and one string table; the text of the other language isn't
        // read.
        EXPECT_EQ(requested.size(), 11u);
        EXPECT_EQ(ConfigManager::StringTableName(), c.table);
        EXPECT_EQ(StringTemplate::Tem("@1012")->text, c.text) << c.language;
    }
}

TEST(ConfigManagerLanguage, LocaleNamesMapToLanguageNames)
{
    // The region or script after the language decides between the two longer Chinese names, and a
    // bare zh gives a third. The encoding after a dot and the modifier after @ have no effect, C
    // and POSIX count as english, and a language that isn't known gives "unknown".
    const std::pair<const char*, const char*> cases[] = {
        {"zh_TW.UTF-8", "chinesetraditional"},
        {"zh_HK", "chinesetraditional"},
        {"zh-Hant", "chinesetraditional"},
        {"zh_CN.UTF-8", "chinesesimplified"},
        {"zh_SG", "chinesesimplified"},
        {"zh", "chinese"},
        {"en_US.UTF-8", "english"},
        {"en", "english"},
        {"C", "english"},
        {"POSIX", "english"},
        {"de_DE@euro", "german"},
        {"xx_YY", "unknown"},
    };
    for (const auto& [locale, name] : cases)
        EXPECT_EQ(ConfigManager::LanguageNameFromLocale(locale), name) << locale;
}

TEST_F(TablesFixture, EachTableParsesOnceAtItsFirstLookup)
{
    // The counts are static and other tests may have raised them already, so only the difference
    // is checked.
    const int global = GlobalTemplate::ParseCount();
    const int desk = DeskTemplate::ParseCount();
    const int ball = BallTemplate::ParseCount();
    const int sound = SoundTemplate::ParseCount();

    GlobalTemplate::Tem("MaxLevel");
    SkinStoreTemplate::Tem("desk");
    EXPECT_EQ(DeskTemplate::ParseCount(), desk + 1) << "the skin store's lists parse the desk table";
    EXPECT_EQ(BallTemplate::ParseCount(), ball + 1);
    EXPECT_EQ(SoundTemplate::ParseCount(), sound) << "untouched tables stay unparsed";

    StringTemplate::Tem("@1004");
    SkinStoreTemplate::Tem("ball");
    GlobalTemplate::Tem("MaxLevel");
    BallTemplate::Tem("2");
    EXPECT_EQ(GlobalTemplate::ParseCount(), global + 1);
    EXPECT_EQ(DeskTemplate::ParseCount(), desk + 1);
    EXPECT_EQ(BallTemplate::ParseCount(), ball + 1);
    EXPECT_EQ(requested.size(), 0u) << "texts are read once per run";
}

TEST_F(TablesFixture, NewTextReparsesWhileHeldRowsStayValid)
{
    auto held = BallTemplate::Tem("2");
    ASSERT_NE(held, nullptr);
    texts["BallTemplate"] = Table({{"2", "changed", "", "0", "0", "0", "0"}});
    ConfigManager::Reset();
    EXPECT_EQ(held->pic, "ball_02") << "a holder keeps its own row";
    EXPECT_EQ(BallTemplate::Tem("2")->pic, "changed");

    // Gives the table a new text directly, with no Reset. It replaces the rows as a whole, so key
    // 2 is gone, and the number 7 is turned into the key "7".
    BallTemplate::SetSerializeCsv(Table({{"7", "seven", "", "0", "0", "0", "0"}}));
    EXPECT_EQ(BallTemplate::Tem("2"), nullptr);
    EXPECT_EQ(BallTemplate::Tem(7)->pic, "seven");
}

TEST_F(TablesFixture, MessageRowsListStringRowsAndSpinRowsSplitTheirValues)
{
    texts["MessageTemplate"] = Table({{"tips", "@1012,@1004,@nope"}});
    texts["SpinTemplate"] = Table({{"1", "10,20,,30"}});
    ConfigManager::Reset();
    auto message = MessageTemplate::Tem("tips");
    ASSERT_EQ(message->textList.size(), 3u);
    EXPECT_EQ(message->text, StringTemplate::Tem("@1012"));
    EXPECT_EQ(message->textList[1]->text, "Level {0}");
    EXPECT_EQ(message->textList[2], nullptr);
    // Spin values keep an empty entry, unlike key lists: "10,20,,30" gives four values, so
    // positions stay as written.
    EXPECT_EQ(SpinTemplate::Tem("1")->Values(), (std::vector<std::string>{"10", "20", "", "30"}));
}

TEST_F(TablesFixture, CodeLookupsFormatTextsAndShowAMissingKeyAsItself)
{
    EXPECT_EQ(StringTemplate::Format("@1004", 7), "Level 7");
    LogCapture log;
    EXPECT_EQ(StringTemplate::Text("@9999"), "@9999");
    EXPECT_EQ(StringTemplate::Format("@9999", 1), "@9999");
    // Text and Format both looked the missing key up, yet only one error line is written for it.
    EXPECT_EQ(log.errors.size(), 1u) << "a missing key is reported once";
}
