#pragma once

// Configuration table row: localised texts by "@" key.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/TemplateBase.h"

class StringTemplate : public TemplateBase<StringTemplate>
{
public:
    static constexpr const char* TableName = "StringTemplate";
    static constexpr int ColumnCount = 1;

    std::string text;

    // The text of `key` for code that shows it; a missing key shows as the
    // key itself (logged once per key) so the screen still fills.
    static std::string Text(const std::string& key);
    // Text(key) with "{0}", "{1}", ... replaced by the arguments.
    template <typename... Args> static std::string Format(const std::string& key, const Args&... args)
    {
        return engine::Format(Text(key), args...);
    }

    void Read(TemplateFieldReader& reader);
};
