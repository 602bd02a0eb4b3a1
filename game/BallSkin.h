#pragma once

// A ball skin of the catalogue: its table row, its position in the skin
// list (the key of its preferences) and its lock data.

#include <memory>
#include <string>

#include "framework/BallTemplate.h"
#include "game/SkinItem.h"

class BallSkin : public SkinItem
{
public:
    static const Keys kKeys;

    static std::shared_ptr<BallSkin> Create(std::shared_ptr<BallTemplate> bt, int idx);

    const std::shared_ptr<BallTemplate>& GetTemplate() const { return mTemplate; }
    std::string GetIcon() const override { return mTemplate ? mTemplate->pic : std::string(); }

private:
    BallSkin(std::shared_ptr<BallTemplate> bt, int idx, const LockData& table);

    std::shared_ptr<BallTemplate> mTemplate;
};
