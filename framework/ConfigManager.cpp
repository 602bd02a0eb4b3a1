#include "framework/ConfigManager.h"

#include <cstdlib>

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

std::string ToLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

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
    sInitialized = true;

    std::string language = SystemLanguage();
    if (language.find("chinese") != std::string::npos)
        language = "chinese";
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

void ConfigManager::Reset()
{
    sInitialized = false;
    Initialize();
}

void ConfigManager::SetSystemLanguage(std::string name)
{
    gSystemLanguage = ToLower(name);
}

std::string ConfigManager::SystemLanguage()
{
    if (!gSystemLanguage.empty())
        return gSystemLanguage;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value && *value)
            return LanguageNameFromLocale(value);
    }
    return "english";
}

std::string ConfigManager::LanguageNameFromLocale(std::string_view locale)
{
    // "ll_RR.codeset@modifier", or a script form such as "zh-Hant".
    const std::string lower = ToLower(locale);
    const size_t end = lower.find_first_of("_-.@");
    const std::string language = lower.substr(0, end);
    const std::string rest = end == std::string::npos ? "" : lower.substr(end + 1);
    if (language == "zh")
    {
        if (rest.empty())
            return "chinese";
        if (engine::StartsWith(rest, "tw") || engine::StartsWith(rest, "hk") ||
            engine::StartsWith(rest, "mo") || engine::StartsWith(rest, "hant"))
            return "chinesetraditional";
        return "chinesesimplified";
    }
    static const std::pair<const char*, const char*> kNames[] = {
        {"en", "english"}, {"c", "english"},     {"posix", "english"}, {"de", "german"},  {"fr", "french"},
        {"es", "spanish"}, {"it", "italian"},    {"pt", "portuguese"}, {"ru", "russian"}, {"ja", "japanese"},
        {"ko", "korean"},  {"nl", "dutch"},      {"pl", "polish"},     {"tr", "turkish"}, {"ar", "arabic"},
        {"th", "thai"},    {"vi", "vietnamese"}, {"id", "indonesian"}, {"sv", "swedish"}, {"uk", "ukrainian"},
    };
    for (const auto& [code, name] : kNames)
        if (language == code)
            return name;
    return language.empty() ? "english" : "unknown";
}

const std::string& ConfigManager::StringTableName()
{
    return gStringTableName;
}

void ConfigManager::SetTextSource(TextSource source)
{
    gTextSource = std::move(source);
}
