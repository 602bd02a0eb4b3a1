#pragma once

// Configuration table row: daily-wheel prizes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/TemplateBase.h"

class SpinTemplate : public TemplateBase<SpinTemplate>
{
public:
    static constexpr const char* TableName = "SpinTemplate";
    static constexpr int ColumnCount = 1;

    std::string spins;

    // The comma-separated entries of `spins`, empty ones included.
    std::vector<std::string> Values() const;

    void Read(TemplateFieldReader& reader);
};
