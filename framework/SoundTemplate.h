/*
 * Holds the clip path and play settings of one sound key; Read takes four fields, so ColumnCount
 * must change together with it.
 */
#pragma once

// Configuration table row: sound effects by key.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/TemplateBase.h"

class SoundTemplate : public TemplateBase<SoundTemplate>
{
public:
    static constexpr const char* TableName = "SoundTemplate";
    static constexpr int ColumnCount = 4;

    std::string ClipPath;
    float Delay = 0.0f;
    float volume = 0.0f;
    bool IsLoop = false;

    void Read(TemplateFieldReader& reader);
};
