#pragma once

// Configuration table row: ball skins: sprite in the ball-skin atlas, lock data and price.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/TemplateBase.h"

class BallTemplate : public TemplateBase<BallTemplate>
{
public:
    static constexpr const char* TableName = "BallTemplate";
    static constexpr int ColumnCount = 6;

    std::string pic;
    std::string name;
    int32_t lockType = 0;
    int32_t adsCount = 0;
    int32_t lockState = 0;
    int32_t cost = 0;

    void Read(TemplateFieldReader& reader);
};
