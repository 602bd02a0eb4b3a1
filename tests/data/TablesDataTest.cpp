// Checks the packaged configuration tables: every row reads cleanly, every key
// the game looks up exists, and every reference between tables and files resolves.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "framework/BallTemplate.h"
#include "framework/ConfigManager.h"
#include "framework/DeskTemplate.h"
#include "framework/GiftTemplate.h"
#include "framework/GlobalTemplate.h"
#include "framework/LevelInfoTemplate.h"
#include "framework/LevelTemplate.h"
#include "framework/MessageTemplate.h"
#include "framework/SkinStoreTemplate.h"
#include "framework/SoundTemplate.h"
#include "framework/SpinTemplate.h"
#include "framework/StringTemplate.h"
#include "tools/gen-tables/TableSource.h"

namespace fs = std::filesystem;

namespace
{

// String keys the code looks up by name (the gift pack's keys come from its row).
const char* const kStringKeys[] = {
    "@1004", "@1005", "@1006", "@1008", "@1009", "@1010", "@1011",     "@1012", "@1013", "@1014",
    "@1015", "@1016", "@1018", "@1019", "@1020", "@1022", "@1023",     "@1028", "@1029", "@1030",
    "@1031", "@1033", "@1034", "@1035", "@1036", "@1037", "@1038",     "@1039", "@1040", "@1041",
    "@1042", "@1043", "@1047", "@1048", "@1049", "@1050", "@tips1001",
};
// Keys whose text is used as a format with one argument.
const char* const kFormatKeys[] = {"@1004", "@1006", "@1011"};

// Every sound key the game plays.
const char* const kSoundKeys[] = {
    "2018", "2019", "2020", "2021", "2022", "2023", "2024", "2025", "2027", "2028", "2031", "2032",
    "2033", "2034", "2035", "2036", "2037", "2038", "2039", "2041", "2042", "2044", "2045", "2046",
};

// StringTemplate_Chinese is a text file of its own but has no row type of its own here: it is read
// through StringTemplate once the language is switched.
const char* const kTables[] = {"BallTemplate",    "DeskTemplate",      "GiftTemplate",
                               "GlobalTemplate",  "LevelInfoTemplate", "LevelTemplate",
                               "MessageTemplate", "SkinStoreTemplate", "SoundTemplate",
                               "SpinTemplate",    "StringTemplate",    "StringTemplate_Chinese"};

fs::path DataRoot()
{
    return engine::Resources::DataRoot();
}

// Binary mode leaves line ends as they are, which the byte-for-byte comparison with the converted
// sources needs. A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The configuration is static state shared by the tests, so a test that reads rows calls this
// first and does not depend on the language or text source an earlier one left behind. The
// language is set before the reset.
void LoadTables(const char* language)
{
    ConfigManager::SetTextSource(nullptr);
    ConfigManager::onLanguageConvert = nullptr;
    ConfigManager::SetSystemLanguage(language);
    ConfigManager::Reset();
}

// Asks for the rows before the problems, so the table has been requested by the time its problem
// list is read. Each problem becomes a failure of its own and none ends the test, so one run lists
// them for every table.
template <typename Row> void ExpectCleanTable()
{
    const auto& rows = Row::Dic();
    EXPECT_FALSE(rows.Empty()) << Row::TableName;
    for (const std::string& problem : Row::Problems())
        ADD_FAILURE() << Row::TableName << ": " << problem;
}

// Collects the keys of whichever language was loaded last. A set makes the two languages
// comparable whatever the order of their rows.
std::set<std::string> StringKeys()
{
    std::set<std::string> keys;
    for (const auto& row : StringTemplate::Dic())
        keys.insert(row->key);
    return keys;
}

} // namespace

TEST(PackagedTables, EveryRowReadsCleanly)
{
    LoadTables("english");
    ExpectCleanTable<BallTemplate>();
    ExpectCleanTable<DeskTemplate>();
    ExpectCleanTable<GiftTemplate>();
    ExpectCleanTable<GlobalTemplate>();
    ExpectCleanTable<LevelInfoTemplate>();
    ExpectCleanTable<LevelTemplate>();
    ExpectCleanTable<MessageTemplate>();
    ExpectCleanTable<SkinStoreTemplate>();
    ExpectCleanTable<SoundTemplate>();
    ExpectCleanTable<SpinTemplate>();
    ExpectCleanTable<StringTemplate>();
    // Only the string table is checked a second time, since the language decides which string
    // table is read.
    LoadTables("chinese");
    ExpectCleanTable<StringTemplate>();
}

TEST(PackagedTables, PackagedTextsMatchTheirSources)
{
    for (const char* table : kTables)
    {
        std::string error;
        // Converts the source in memory and writes nothing, so the test can tell a stale text
        // without changing it. An empty result means the conversion failed, and the assertion
        // below must come before the result is dereferenced.
        auto packed = TableSource::Convert(
            ReadFile(DataRoot() / "Tables/source" / (std::string(table) + ".tsv")), error);
        ASSERT_TRUE(packed) << table << ": " << error;
        EXPECT_EQ(*packed, ReadFile(DataRoot() / "Tables" / (std::string(table) + ".txt")))
            << table << ".txt is stale: run gen-tables";
    }
}

TEST(PackagedTables, LevelsAreNumberedUpToMaxLevelAndEachHasItsInfoRow)
{
    LoadTables("english");
    auto maxLevel = GlobalTemplate::Tem("MaxLevel");
    ASSERT_NE(maxLevel, nullptr);
    const int levelCount = static_cast<int>(maxLevel->value);
    ASSERT_GE(levelCount, 1);
    std::set<std::string> levelIds;
    // Walks every number from 1 to MaxLevel, so a gap in the numbering fails at the missing level.
    for (int n = 1; n <= levelCount; ++n)
    {
        auto level = LevelTemplate::Tem(n);
        ASSERT_NE(level, nullptr) << "level " << n;
        EXPECT_NE(LevelInfoTemplate::Tem(level->LevelID), nullptr) << "level id " << level->LevelID;
        EXPECT_GE(LevelInfoTemplate::Tem(level->LevelID)->ballCount, 0);
        levelIds.insert(level->LevelID);
    }
    // The set drops repeated ids, so equal counts prove them distinct. Three levels with the ids
    // a, b and a would leave two entries against a count of three.
    EXPECT_EQ(static_cast<int>(levelIds.size()), levelCount) << "each level has its own file";
}

TEST(PackagedTables, EveryLevelIdNamesALevelFile)
{
    LoadTables("english");
    const fs::path levels = DataRoot() / "Levels";
    // The directory test has to come first, because is_empty throws for a path that does not
    // exist.
    if (!fs::is_directory(levels) || fs::is_empty(levels))
        GTEST_SKIP() << "no packaged levels yet";
    const int levelCount = static_cast<int>(GlobalTemplate::Tem("MaxLevel")->value);
    for (int n = 1; n <= levelCount; ++n)
    {
        auto level = LevelTemplate::Tem(n);
        ASSERT_NE(level, nullptr);
        // LevelID holds the bare name, and the extension is added here.
        EXPECT_TRUE(fs::is_regular_file(levels / (level->LevelID + ".json"))) << "Levels/" << level->LevelID;
    }
}

TEST(PackagedTables, SkinCatalogueListsEverySkinInKeyOrder)
{
    LoadTables("english");
    auto ballRow = SkinStoreTemplate::Tem("ball");
    auto deskRow = SkinStoreTemplate::Tem("desk");
    ASSERT_NE(ballRow, nullptr);
    ASSERT_NE(deskRow, nullptr);
    // Both store rows carry a ball list and a desk list, so all four lists are checked. Further
    // down, balls are taken from the "ball" row and desks from the "desk" row.
    for (const auto& row : {ballRow, deskRow})
    {
        EXPECT_FALSE(row->BallsList.empty()) << row->key;
        EXPECT_FALSE(row->DesksList.empty()) << row->key;
        for (const auto& ball : row->BallsList)
            EXPECT_NE(ball, nullptr) << row->key;
        for (const auto& desk : row->DesksList)
            EXPECT_NE(desk, nullptr) << row->key;
    }
    // The wheel reads ball key n as the skin at position n - 1.
    const auto& balls = ballRow->BallsList;
    // The equal count works together with the key check in the loop: if position i holds key i + 1
    // and the sizes agree, no ball is missing, repeated or out of order.
    EXPECT_EQ(balls.size(), BallTemplate::Dic().Size()) << "every ball skin is in the store";
    for (size_t i = 0; i < balls.size(); ++i)
    {
        ASSERT_NE(balls[i], nullptr);
        EXPECT_EQ(balls[i]->key, std::to_string(i + 1));
        // The picture number is padded to two digits: position 0 expects "ball_01" and position 9
        // expects "ball_10".
        EXPECT_EQ(balls[i]->pic, engine::Format("ball_{0}", i + 1 < 10 ? "0" + std::to_string(i + 1)
                                                                       : std::to_string(i + 1)));
    }
    const auto& desks = deskRow->DesksList;
    // For desks the count is compared but not the key order.
    EXPECT_EQ(desks.size(), DeskTemplate::Dic().Size()) << "every desk skin is in the store";

    // Lock data the store can show: ad skins need ads, diamond skins a price,
    // and the first skin of each kind is owned from the start.
    auto checkSkin = [](const std::string& table, const std::string& key, int lockType, int adsCount,
                        int lockState, int cost, size_t index)
    {
        EXPECT_TRUE(lockType == 0 || lockType == 1 || lockType == 2) << table << " " << key;
        if (lockType == 2)
        {
            // Only lock type 2 is held to a positive number of ads; for the other types adsCount
            // is not checked.
            EXPECT_GT(adsCount, 0) << table << " " << key;
        }
        if (lockState != 1)
        {
            // The price is asked of every skin whose lock state is not 1, whatever its lock type,
            // so a skin unlocked by ads needs one too.
            EXPECT_GT(cost, 0) << table << " " << key << " needs a price";
        }
        // Comparing the two conditions checks both directions at once: the skin at index 0 must
        // have lock state 1, and no later one may. At index 3 with lock state 1 it compares true
        // with false and fails.
        EXPECT_EQ(lockState == 1, index == 0) << table << " " << key;
    };
    for (size_t i = 0; i < balls.size(); ++i)
        checkSkin("BallTemplate", balls[i]->key, balls[i]->lockType, balls[i]->adsCount, balls[i]->lockState,
                  balls[i]->cost, i);
    for (size_t i = 0; i < desks.size(); ++i)
        checkSkin("DeskTemplate", desks[i]->key, desks[i]->lockType, desks[i]->adsCount, desks[i]->lockState,
                  desks[i]->cost, i);
}

TEST(PackagedTables, WheelAndGiftPrizesNameRealSkinsAndTexts)
{
    LoadTables("english");
    // Row "1" holds amounts of diamonds and row "2" holds ball keys. Both keep their prizes as
    // text, so the two loops below read the values differently.
    auto diamonds = SpinTemplate::Tem("1");
    auto skins = SpinTemplate::Tem("2");
    ASSERT_NE(diamonds, nullptr);
    ASSERT_NE(skins, nullptr);
    std::set<int> amounts;
    for (const std::string& value : diamonds->Values())
    {
        auto amount = engine::ParseInt32(value);
        // The parse result is tested before it is dereferenced, so text that is not a number fails
        // here with the value shown.
        ASSERT_TRUE(amount && *amount > 0) << "diamond prize \"" << value << "\"";
        amounts.insert(*amount);
    }
    // Amounts are counted once each: the values 10, 10 and 20 would count as two. The number of
    // filled cells alone would not show that five different prizes can be drawn.
    EXPECT_GE(amounts.size(), 5u) << "the wheel draws five distinct diamond prizes";
    std::set<std::string> skinKeys;
    for (const std::string& value : skins->Values())
    {
        auto ball = BallTemplate::Tem(value);
        ASSERT_NE(ball, nullptr) << "wheel skin \"" << value << "\"";
        // A skin with lock state 1 belongs to the player already, so winning it would give
        // nothing.
        EXPECT_NE(ball->lockState, 1) << "a prize skin is not owned from the start";
        skinKeys.insert(value);
    }
    EXPECT_GE(skinKeys.size(), 3u) << "the wheel draws three distinct skins";

    auto gift = GiftTemplate::Tem("1");
    ASSERT_NE(gift, nullptr);
    EXPECT_GT(gift->diamond, 0);
    EXPECT_GT(gift->heart, 0);
    EXPECT_FALSE(gift->ballsList.empty());
    for (const auto& ball : gift->ballsList)
        EXPECT_NE(ball, nullptr);
    // The gift row is read once, and the text keys it names are looked up under both languages.
    for (const char* language : {"english", "chinese"})
    {
        LoadTables(language);
        for (const std::string& key : {gift->intro, gift->btnIntro, gift->noadsIntro})
            EXPECT_NE(StringTemplate::Tem(key), nullptr) << language << " " << key;
        // Stops the test before the next line reads the text of a missing row.
        ASSERT_NE(StringTemplate::Tem(gift->intro), nullptr);
        // The intro is a format with one argument; without the placeholder the value passed in
        // would not appear.
        EXPECT_NE(StringTemplate::Tem(gift->intro)->text.find("{0}"), std::string::npos) << language;
    }
}

TEST(PackagedTables, BothStringTablesHoldEveryKeyTheCodeAsksFor)
{
    LoadTables("english");
    const std::set<std::string> english = StringKeys();
    LoadTables("chinese");
    // Proves that the switch took effect. Otherwise the comparison below could set the English
    // keys against themselves and pass.
    ASSERT_EQ(ConfigManager::StringTableName(), "StringTemplate_Chinese");
    const std::set<std::string> chinese = StringKeys();
    // Set equality works both ways: a key found only in the Chinese table fails just like one
    // found only in the English table.
    EXPECT_EQ(english, chinese) << "both string tables hold the same keys";

    for (const char* language : {"english", "chinese"})
    {
        LoadTables(language);
        for (const char* key : kStringKeys)
        {
            auto row = StringTemplate::Tem(key);
            ASSERT_NE(row, nullptr) << language << " " << key;
            EXPECT_FALSE(row->text.empty()) << language << " " << key;
        }
        for (const auto& row : StringTemplate::Dic())
        {
            // A stray brace would be shown as it stands or break the format.
            std::string rest = row->text;
            // Takes out the first occurrence of each known placeholder, three characters long, and
            // whatever brace is left is an error. "{0}/{1}" becomes "/" and passes. "{3}" stays
            // and fails, and so does the second "{0}" of a text that uses it twice.
            for (const char* placeholder : {"{0}", "{1}", "{2}"})
                if (size_t at = rest.find(placeholder); at != std::string::npos)
                    rest.erase(at, 3);
            EXPECT_EQ(rest.find_first_of("{}"), std::string::npos) << language << " " << row->key;
        }
        // These keys and "@1049" are also in kStringKeys, so the loop above has already asserted
        // their rows and the dereference needs no check of its own. A key added to this list must
        // be added there too.
        for (const char* key : kFormatKeys)
            EXPECT_NE(StringTemplate::Tem(key)->text.find("{0}"), std::string::npos)
                << language << " " << key;
        // The wheel's count-down: hours, minutes and seconds.
        for (const char* placeholder : {"{0}", "{1}", "{2}"})
            EXPECT_NE(StringTemplate::Tem("@1049")->text.find(placeholder), std::string::npos)
                << language << " " << placeholder;
    }
}

TEST(PackagedTables, EverySoundKeyHasARowAndAClip)
{
    LoadTables("english");
    for (const char* key : kSoundKeys)
    {
        auto sound = SoundTemplate::Tem(key);
        ASSERT_NE(sound, nullptr) << key;
        EXPECT_GE(sound->Delay, 0.0f) << key;
        // A volume of 0 is refused because the clip would never be heard; 1 is the highest
        // allowed.
        EXPECT_GT(sound->volume, 0.0f) << key;
        EXPECT_LE(sound->volume, 1.0f) << key;
        // ClipPath is relative to the data root and carries no extension; a .wav or an .ogg file
        // will do.
        const fs::path clip = DataRoot() / sound->ClipPath;
        EXPECT_TRUE(fs::is_regular_file(clip.string() + ".wav") ||
                    fs::is_regular_file(clip.string() + ".ogg"))
            << key << ": " << sound->ClipPath;
    }
}

TEST(PackagedTables, MessageGroupsNameStringKeys)
{
    LoadTables("english");
    for (const auto& row : MessageTemplate::Dic())
    {
        // An empty group would pass the loop below without a single check, so it is refused first.
        EXPECT_FALSE(row->textList.empty()) << row->key;
        for (const auto& text : row->textList)
            EXPECT_NE(text, nullptr) << row->key;
    }
}

TEST(PackagedTables, EverySkinHasItsIconAndTextures)
{
    LoadTables("english");
    // Returns the sprite names of an atlas, or an empty set when its index cannot be loaded or has
    // no "sprites" member. The skip below relies on that empty result.
    auto sprites = [](const char* atlas)
    {
        std::set<std::string> names;
        auto json = engine::Resources::LoadJson(std::string("UI/") + atlas + ".atlas");
        if (json && json->contains("sprites"))
            for (const auto& [name, sprite] : (*json)["sprites"].items())
                names.insert(name);
        return names;
    };
    const std::set<std::string> ballIcons = sprites("ballSkin");
    const std::set<std::string> deskIcons = sprites("deskSkin");
    // One missing atlas is enough to skip the whole test, texture checks included.
    if (ballIcons.empty() || deskIcons.empty())
        GTEST_SKIP() << "skin atlases not packaged yet";
    // Skin i (from 0) uses the textures numbered i + 1 with two digits.
    auto numbered = [](const char* prefix, size_t index)
    {
        // Index 0 gives "01", index 8 gives "09" and index 9 gives "10"; from 100 on, the number
        // simply grows to three digits.
        std::string n = std::to_string(index + 1);
        return std::string(prefix) + (n.size() < 2 ? "0" + n : n);
    };
    auto hasTexture = [](const std::string& name) {
        // The name is tried with both extensions, and a result without a value means that neither
        // file was found.
        return engine::Resources::Resolve("Entities/Textures/" + name, {".svg", ".png"}).has_value();
    };
    const auto& balls = SkinStoreTemplate::Tem("ball")->BallsList;
    for (size_t i = 0; i < balls.size(); ++i)
    {
        // The icon is found by the name in the row but the texture by the position in the store
        // list. Reordering the list therefore changes which texture a skin gets, while its icon
        // stays with it.
        EXPECT_TRUE(ballIcons.count(balls[i]->pic)) << "ballSkin sprite " << balls[i]->pic;
        EXPECT_TRUE(hasTexture(numbered("Ball_", i))) << numbered("Ball_", i);
    }
    const auto& desks = SkinStoreTemplate::Tem("desk")->DesksList;
    for (size_t i = 0; i < desks.size(); ++i)
    {
        EXPECT_TRUE(deskIcons.count(desks[i]->pic)) << "deskSkin sprite " << desks[i]->pic;
        // A desk needs two textures with the same number, where a ball needs one.
        EXPECT_TRUE(hasTexture(numbered("DeskSkin_", i))) << numbered("DeskSkin_", i);
        EXPECT_TRUE(hasTexture(numbered("DeskTop_", i))) << numbered("DeskTop_", i);
    }
}

TEST(PackagedTables, EveryLocalisedNodeOfATemplateHasAText)
{
    // Template nodes named "@..." are filled from the string table when a
    // screen is created, so each name needs a row in both tables.
    std::set<std::string> nodeNames;
    // A std::function, because the lambda calls itself and so needs a name with a known type. It
    // is captured by reference, so the variable must outlive the calls, as it does within this
    // test.
    std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& value)
    {
        if (value.is_object())
        {
            auto name = value.find("name");
            // Searching backwards from position 0 can only match at the start, so "a@b" is not
            // taken for a localised node.
            if (name != value.end() && name->is_string() && name->get<std::string>().rfind("@", 0) == 0)
                nodeNames.insert(name->get<std::string>());
            // An object's children are visited whether or not its own name matched, so localised
            // nodes nested inside other nodes are found.
            for (const auto& [key, child] : value.items())
                collect(child);
        }
        else if (value.is_array())
            for (const auto& child : value)
                collect(child);
    };
    for (const auto& entry : fs::recursive_directory_iterator(DataRoot()))
    {
        const std::string file = entry.path().string();
        // Atlas indices and level files are JSON as well but are not templates, so they are passed
        // over.
        if (entry.path().extension() != ".json" || engine::EndsWith(file, ".atlas.json") ||
            file.find("/Levels/") != std::string::npos)
            continue;
        // With exceptions switched off, text that does not parse comes back as a discarded value.
        // Such a file is left out of the collection and not reported by this test.
        auto json = nlohmann::json::parse(ReadFile(entry.path()), nullptr, false);
        if (!json.is_discarded())
            collect(json);
    }
    for (const char* language : {"english", "chinese"})
    {
        LoadTables(language);
        // The names are gathered once, since the templates are the same for both languages; only
        // the string table changes between the rounds.
        for (const std::string& name : nodeNames)
            EXPECT_NE(StringTemplate::Tem(name), nullptr) << language << ": template node " << name;
    }
}
