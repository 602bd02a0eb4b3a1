#pragma once

// The skin gift's choice of a desk skin.

#include <memory>

#include "framework/Helpers.h"
#include "game/Desk.h"

class DeskHelper : public Helpers
{
public:
    // A still-locked ad-locked desk skin, picked uniformly; null when none.
    static std::shared_ptr<Desk> GetGiftDesk();
};
