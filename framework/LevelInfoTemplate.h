#pragma once

// Configuration table row: per-level data keyed by level resource id.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/TemplateBase.h"

class LevelInfoTemplate : public TemplateBase<LevelInfoTemplate>
{
public:
    static constexpr const char* TableName = "LevelInfoTemplate";
    static constexpr int ColumnCount = 1;

    int32_t ballCount = 0;

    void Read(TemplateFieldReader& reader);
};
