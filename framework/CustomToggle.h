#pragma once

// CustomToggle: a toolkit toggle that forwards its changes to two callbacks.

#include <functional>

#include "engine/ui/Selectable.h"

class CustomToggle : public engine::Toggle
{
public:
    std::function<void(CustomToggle*)> onSelected;
    std::function<void(bool, CustomToggle*)> onChanged;

    void Awake() override;
};
