/*
 * Checks how UI text nodes get their localized strings, which string table a language option or
 * the process locale selects, and how code formats a string by key. The tests call UseLanguage to
 * load a table, then look at node texts, formatted strings or the chosen table's name. Language
 * and table state is static in ConfigManager, so the fixture clears it around the tests.
 * LogCapture and LocaleEnv hold the log sink and the locale variables for the length of a block.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKinds.h"
#include "framework/ConfigManager.h"
#include "framework/LocalizeTexts.h"
#include "framework/StringTemplate.h"
#include "framework/VornUtils.h"

using namespace engine;

namespace
{

// The sink gets this object's address, so an instance must stay where it was built until its
// destructor detaches it. Messages below Error are dropped, which lets tests compare exact error
// counts.
struct LogCapture
{
    std::vector<std::string> errors;
    LogCapture()
    {
        Log::SetSink(
            [](LogLevel level, std::string_view message, void* user)
            {
                if (level >= LogLevel::Error)
                    static_cast<LogCapture*>(user)->errors.emplace_back(message);
            },
            this);
    }
    ~LogCapture() { Log::SetSink(nullptr, nullptr); }
};

// Keeps the locale variables of the process as they were.
class LocaleEnv
{
public:
    LocaleEnv()
    {
        for (const char* name : kNames)
        {
            const char* v = std::getenv(name);
            // The value is copied into a string because the pointer from getenv may go stale once
            // setenv or unsetenv runs. nullopt keeps "not set" apart from "set but empty".
            mSaved.emplace_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~LocaleEnv()
    {
        // mSaved runs parallel to kNames: entry i belongs to name i.
        for (size_t i = 0; i < std::size(kNames); ++i)
            if (mSaved[i])
                ::setenv(kNames[i], mSaved[i]->c_str(), 1);
            else
                ::unsetenv(kNames[i]);
    }
    void Set(const char* locale)
    {
        // LC_ALL and LC_MESSAGES take precedence over LANG, so a value left from the machine would
        // hide the locale under test.
        for (const char* name : kNames)
            ::unsetenv(name);
        ::setenv("LANG", locale, 1);
    }

private:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> mSaved;
};

class LocalizeTextsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { UIKinds::RegisterAll(); }
    void SetUp() override
    {
        Engine::Instance().ResetForTests();
        ConfigManager::SetTextSource(nullptr);
        ConfigManager::onLanguageConvert = nullptr;
    }
    void TearDown() override
    {
        Engine::Instance().ResetForTests();
        // These statics outlive the fixture and would carry one test's language into the next.
        ConfigManager::SetSystemLanguage("");
        ConfigManager::sInitialized = false;
    }
    // Loads the table for lang; an earlier table would stay in use if the flag were not cleared
    // before Initialize.
    static void UseLanguage(const std::string& lang)
    {
        ConfigManager::sInitialized = false; // as at start-up: no table read yet
        LocalizeTexts::ApplyLanguageSetting(lang);
        ConfigManager::Initialize();
    }
    // The path starts below root and each part is searched for from the node found before it.
    // Every part must exist and the last must have a Text, since the results are used unchecked.
    static std::string TextOf(GameObject* root, const char* path)
    {
        GameObject* node = root;
        for (const std::string& part : Split(path, "/"))
            node = VornUtils::FindGameObjectByName(node, part);
        return node->GetComponent<engine::Text>()->GetText();
    }
};

TEST_F(LocalizeTextsTest, FillsActiveKeyNodesAndLeavesEveryOtherNodeAlone)
{
    UseLanguage("en");
    auto textNode = [](const char* name, const char* text, bool active = true)
    {
        return nlohmann::json{{"name", name},
                              {"active", active},
                              {"rectTransform", nlohmann::json::object()},
                              {"components", {{{"kind", "Text"}, {"text", text}}}}};
    };
    // The child is itself active, so only its parent's state can keep it from being filled.
    nlohmann::json hidden = {
        {"name", "Hidden"}, {"active", false}, {"rectTransform", nlohmann::json::object()}};
    hidden["children"] = {textNode("@1012", "template")};
    nlohmann::json panel = {{"name", "Panel"}, {"rectTransform", nlohmann::json::object()}};
    panel["children"] = {textNode("@1012", "template"), textNode("@9999", "kept")};
    nlohmann::json screen = textNode("@1005", "root");
    screen["children"] = {textNode("Title", "Title text"), textNode("@1013", "off", false), hidden, panel};

    GameObject* root = Templates::InstantiateJson(screen, nullptr, "test screen");
    ASSERT_NE(root, nullptr);
    // Capture starts after the tree is built, so the errors counted below come from Localize.
    LogCapture log;
    // The two are the root's @1005 and Panel/@1012; @9999 has no entry and is not counted.
    EXPECT_EQ(LocalizeTexts::Localize(root), 2);

    EXPECT_EQ(root->GetComponent<engine::Text>()->GetText(), StringTemplate::Tem("@1005")->text)
        << "the screen's own text node counts";
    EXPECT_EQ(TextOf(root, "Panel/@1012"), StringTemplate::Tem("@1012")->text);
    EXPECT_EQ(TextOf(root, "Title"), "Title text");
    EXPECT_EQ(TextOf(root, "@1013"), "off") << "an inactive node";
    EXPECT_EQ(TextOf(root, "Hidden/@1012"), "template") << "a node under an inactive parent";
    EXPECT_EQ(TextOf(root, "Panel/@9999"), "kept") << "a missing key keeps the template text";
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("\"@9999\""), std::string::npos);
    EXPECT_NE(log.errors[0].find("Panel/@9999"), std::string::npos);
}

TEST_F(LocalizeTextsTest, LanguageOptionOverridesTheSystemLocale)
{
    struct Case
    {
        const char* lang;
        const char* locale;
        const char* table;
    };
    // The first two rows pair an option with a contrary locale. The rest leave the choice to the
    // locale: both zh_ regions select the Chinese table, and anything else, even "C", the default
    // one.
    const Case cases[] = {
        {"en", "zh_CN.UTF-8", "StringTemplate"},
        {"zh", "en_US.UTF-8", "StringTemplate_Chinese"},
        {"", "zh_CN.UTF-8", "StringTemplate_Chinese"},
        {"", "zh_TW.UTF-8", "StringTemplate_Chinese"},
        {"", "en_GB.UTF-8", "StringTemplate"},
        {"", "de_DE.UTF-8", "StringTemplate"},
        {"", "C", "StringTemplate"},
    };
    LocaleEnv env;
    for (const Case& c : cases)
    {
        env.Set(c.locale);
        UseLanguage(c.lang);
        EXPECT_EQ(ConfigManager::StringTableName(), c.table) << "--lang '" << c.lang << "', " << c.locale;
    }
}

TEST_F(LocalizeTextsTest, CodeLookupsFormatThePackagedTextsInBothLanguages)
{
    UseLanguage("en");
    const std::string english = StringTemplate::Format("@1004", 7);
    EXPECT_EQ(english, "Level 7");
    UseLanguage("zh");
    const std::string chinese = StringTemplate::Format("@1004", 7);
    // The Chinese wording is not pinned; it must differ from the English, contain the argument and
    // have no placeholder left.
    EXPECT_NE(chinese, english);
    EXPECT_NE(chinese.find('7'), std::string::npos);
    EXPECT_EQ(chinese.find("{0}"), std::string::npos);

    LogCapture log;
    EXPECT_EQ(StringTemplate::Format("@nokey", 7), "@nokey") << "a missing key shows as itself";
    EXPECT_EQ(log.errors.size(), 1u);
}

} // namespace
