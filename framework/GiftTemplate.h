/*
 * Holds one gift row as typed fields, with amounts starting at zero until Read fills them.
 */
#pragma once

// Configuration table row: the in-app store's gift pack.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/BallTemplate.h"
#include "framework/TemplateBase.h"

class GiftTemplate : public TemplateBase<GiftTemplate>
{
public:
    static constexpr const char* TableName = "GiftTemplate";
    // Matches the seven reads in Read: ballsList and balls share one column, so eight fields need
    // seven.
    static constexpr int ColumnCount = 7;

    std::string intro;
    int32_t diamond = 0;
    int32_t heart = 0;
    std::string noadsIntro;
    float heart1 = 0.0f;
    std::string btnIntro;
    std::vector<std::shared_ptr<BallTemplate>> ballsList;
    std::shared_ptr<BallTemplate> balls; // the list's first entry

    void Read(TemplateFieldReader& reader);
};
