/*
 * Loads the raw text of every configuration table in one pass and passes each to its template
 * class. Initialize works once until Reset clears the flag; it settles the language first, because
 * that decides which string table is read. Each text comes from the installed source or, without
 * one, from the packaged resources. A missing text is logged and becomes an empty table, so
 * loading goes on. The language, the source and the chosen table name are shared by all callers.
 */
#include "framework/ConfigManager.h"

#include "engine/core/Language.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Text.h"
#include "framework/BallTemplate.h"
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

namespace
{

std::string gSystemLanguage;
std::string gStringTableName;
ConfigManager::TextSource gTextSource;

// Table names are fixed words; anything that could leave the tables folder is refused.
bool IsPlainName(const std::string& name)
{
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

std::optional<std::string> ReadTableFile(const std::string& name)
{
    return engine::Resources::LoadText("Tables/" + name + ".txt");
}

} // namespace

namespace ConfigManagerHooks
{
void EnsureInitialized()
{
    ConfigManager::Initialize();
}
} // namespace ConfigManagerHooks

void ConfigManager::Initialize()
{
    if (sInitialized)
        return;
    // Set before the reading starts, so a nested call made while the tables load returns at once
    // instead of starting over.
    sInitialized = true;

    std::string language = SystemLanguage();
    // Folds every Chinese variant into one word: "chinesetraditional" and "chinesesimplified" both
    // become "chinese".
    if (language.find("chinese") != std::string::npos)
        language = "chinese";
    // The hook sees the folded name, and its answer is compared exactly below: only "chinese" in
    // lower case selects the Chinese table.
    if (onLanguageConvert)
        language = onLanguageConvert(language);

    BallTemplate::SetSerializeCsv(GetConfigText(BallTemplate::TableName));
    DeskTemplate::SetSerializeCsv(GetConfigText(DeskTemplate::TableName));
    GiftTemplate::SetSerializeCsv(GetConfigText(GiftTemplate::TableName));
    GlobalTemplate::SetSerializeCsv(GetConfigText(GlobalTemplate::TableName));
    LevelInfoTemplate::SetSerializeCsv(GetConfigText(LevelInfoTemplate::TableName));
    LevelTemplate::SetSerializeCsv(GetConfigText(LevelTemplate::TableName));
    MessageTemplate::SetSerializeCsv(GetConfigText(MessageTemplate::TableName));
    SkinStoreTemplate::SetSerializeCsv(GetConfigText(SkinStoreTemplate::TableName));
    SoundTemplate::SetSerializeCsv(GetConfigText(SoundTemplate::TableName));
    SpinTemplate::SetSerializeCsv(GetConfigText(SpinTemplate::TableName));

    gStringTableName = language == "chinese" ? "StringTemplate_Chinese" : "StringTemplate";
    StringTemplate::SetSerializeCsv(GetConfigText(gStringTableName));
}

std::string ConfigManager::GetConfigText(const std::string& name)
{
    std::optional<std::string> text;
    if (!IsPlainName(name))
        engine::Log::Error("ConfigManager: \"{0}\" is not a table name", name);
    else
        text = gTextSource ? gTextSource(name) : ReadTableFile(name);
    if (!text)
    {
        engine::Log::Error("ConfigManager: table text \"{0}\" is missing; the table is empty", name);
        return {};
    }
    std::string result(engine::StripBom(*text));
    if (result.empty())
        engine::Log::Error("ConfigManager: table text \"{0}\" is empty", name);
    return result;
}

// The language is worked out again too, so this is how a changed language or text source reaches
// tables already loaded.
void ConfigManager::Reset()
{
    sInitialized = false;
    Initialize();
}

void ConfigManager::SetSystemLanguage(std::string name)
{
    // Lower case is needed because Initialize searches for "chinese" in lower case. An empty name
    // returns the choice to the system locale.
    gSystemLanguage = engine::ToLowerAscii(name);
}

std::string ConfigManager::SystemLanguage()
{
    if (!gSystemLanguage.empty())
        return gSystemLanguage;
    return LanguageNameFromLocale(engine::SystemLocale());
}

std::string ConfigManager::LanguageNameFromLocale(std::string_view locale)
{
    return engine::ToLowerAscii(engine::LanguageFromLocale(locale));
}

const std::string& ConfigManager::StringTableName()
{
    return gStringTableName;
}

void ConfigManager::SetTextSource(TextSource source)
{
    // Only later reads use the new source; an empty one brings back the packaged files.
    gTextSource = std::move(source);
}
