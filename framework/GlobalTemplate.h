/*
 * Holds one global value as a float, zero until Read fills it.
 */
#pragma once

// Configuration table row: global values by name.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/TemplateBase.h"

class GlobalTemplate : public TemplateBase<GlobalTemplate>
{
public:
    static constexpr const char* TableName = "GlobalTemplate";
    // Matches the single Decimal() call in Read.
    static constexpr int ColumnCount = 1;

    float value = 0.0f;

    void Read(TemplateFieldReader& reader);
};
