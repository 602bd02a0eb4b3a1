#pragma once

// A desk skin (the table surface under the board) of the catalogue: its table row, its position in the skin
// list (the key of its preferences) and its lock data.

#include <memory>
#include <string>

#include "framework/DeskTemplate.h"
#include "game/SkinItem.h"

class Desk : public SkinItem
{
public:
    static const Keys kKeys;

    static std::shared_ptr<Desk> Create(std::shared_ptr<DeskTemplate> dt, int idx);

    const std::shared_ptr<DeskTemplate>& GetTemplate() const { return mTemplate; }
    std::string GetIcon() const override { return mTemplate ? mTemplate->pic : std::string(); }

private:
    Desk(std::shared_ptr<DeskTemplate> dt, int idx, const LockData& table);

    std::shared_ptr<DeskTemplate> mTemplate;
};
