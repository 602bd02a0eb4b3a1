#pragma once

// The skin gift's choice of a ball skin.

#include <memory>
#include <vector>

#include "framework/Helpers.h"
#include "game/BallSkin.h"

class BallHelper : public Helpers
{
public:
    // A still-locked ad-locked ball skin, picked uniformly; null when none.
    static std::shared_ptr<BallSkin> GetGiftBall();
};

// Uniform pick among the ad-locked skins not yet owned, from the game's
// random source; null when there is none.
template <typename Skin> std::shared_ptr<Skin> PickGiftSkin(const std::vector<std::shared_ptr<Skin>>& skins);
