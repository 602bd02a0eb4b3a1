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

    void Read(TemplateFieldReader& reader);
};
