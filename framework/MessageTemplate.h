#pragma once

// Configuration table row: groups of string keys.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/StringTemplate.h"
#include "framework/TemplateBase.h"

class MessageTemplate : public TemplateBase<MessageTemplate>
{
public:
    static constexpr const char* TableName = "MessageTemplate";
    static constexpr int ColumnCount = 1;

    std::vector<std::shared_ptr<StringTemplate>> textList;
    std::shared_ptr<StringTemplate> text; // the list's first entry

    void Read(TemplateFieldReader& reader);
};
