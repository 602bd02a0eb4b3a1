#pragma once

// Configuration table row: the skin catalogue order.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/BallTemplate.h"
#include "framework/DeskTemplate.h"
#include "framework/TemplateBase.h"

class SkinStoreTemplate : public TemplateBase<SkinStoreTemplate>
{
public:
    static constexpr const char* TableName = "SkinStoreTemplate";
    static constexpr int ColumnCount = 2;

    std::vector<std::shared_ptr<DeskTemplate>> DesksList;
    std::shared_ptr<DeskTemplate> Desks; // the list's first entry
    std::vector<std::shared_ptr<BallTemplate>> BallsList;
    std::shared_ptr<BallTemplate> Balls; // the list's first entry

    void Read(TemplateFieldReader& reader);
};
