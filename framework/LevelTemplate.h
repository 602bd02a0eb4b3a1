#pragma once

// Configuration table row: level order: level number to level resource id.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/TemplateBase.h"

class LevelTemplate : public TemplateBase<LevelTemplate>
{
public:
    static constexpr const char* TableName = "LevelTemplate";
    static constexpr int ColumnCount = 2;

    std::string LevelID;
    std::string remark;

    void Read(TemplateFieldReader& reader);
};
