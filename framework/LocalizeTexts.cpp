/*
 * Fills a screen's texts from the string table by object name, and maps the command line's
 * language option to the name ConfigManager takes. The language has to be chosen before the tables
 * are read, because the rows fetched here come from them.
 */
#include "framework/LocalizeTexts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/ui/Text.h"
#include "framework/ConfigManager.h"
#include "framework/StringTemplate.h"

int LocalizeTexts::Localize(engine::GameObject* screen)
{
    if (!screen)
        return 0;
    int filled = 0;
    for (engine::Text* text : screen->GetComponentsInChildren<engine::Text>(false))
    {
        const std::string& name = text->GetGameObject()->Name();
        // The "@" is part of the key: a node named "@1012" is looked up under that whole name.
        if (!engine::StartsWith(name, "@"))
            continue;
        if (auto row = StringTemplate::Tem(name))
        {
            text->SetText(row->text);
            ++filled;
        }
        else
        {
            engine::Log::Error("LocalizeTexts: no text for key \"{0}\" at {1}; the template text stays", name,
                               text->GetGameObject()->Path());
        }
    }
    return filled;
}

void LocalizeTexts::ApplyLanguageSetting(const std::string& lang)
{
    // Only a warning: the language is still stored below for the next read.
    if (ConfigManager::sInitialized)
        engine::Log::Warning(
            "LocalizeTexts: the language is set after the tables were read; it applies at the "
            "next read");
    if (lang == "en")
        ConfigManager::SetSystemLanguage("english");
    else if (lang == "zh")
        ConfigManager::SetSystemLanguage("chinese");
    else
    {
        if (!lang.empty())
            engine::Log::Warning("LocalizeTexts: unknown language \"{0}\"; the system locale decides", lang);
        // Reached for an empty option as well as an unknown one; only the unknown one is warned
        // about.
        ConfigManager::SetSystemLanguage("");
    }
}
