#pragma once

// Reads the eleven configuration table texts once, at the first lookup of any
// table, and hands each to its table; the string table is chosen by language.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class ConfigManager
{
public:
    // The eleven texts have been read.
    inline static bool sInitialized = false;
    // Applied to the language name before the string table is chosen.
    inline static std::function<std::string(const std::string&)> onLanguageConvert;

    static void Initialize();
    // The text of the packaged table resource `name` ("" with one error when
    // it is missing); a leading byte-order mark is removed.
    static std::string GetConfigText(const std::string& name);
    // Reads every text anew; every table parses again at its next lookup.
    static void Reset();

    // The device language as its English name in one lower-case word
    // ("english", "chinesesimplified", ...). The app sets it from --lang or the
    // system locale; while it is unset the locale environment decides.
    static void SetSystemLanguage(std::string name);
    static std::string SystemLanguage();
    // "zh_TW.UTF-8" -> "chinesetraditional", "zh_CN" -> "chinesesimplified",
    // "zh" -> "chinese", "en_US" -> "english", "C" -> "english".
    static std::string LanguageNameFromLocale(std::string_view locale);
    // Resource name of the string table the last Initialize chose.
    static const std::string& StringTableName();

    // Where the table texts come from; unset: the packaged resource
    // "Tables/<name>.txt". A source returns nothing for a missing text.
    using TextSource = std::function<std::optional<std::string>(const std::string& name)>;
    static void SetTextSource(TextSource source);
};
