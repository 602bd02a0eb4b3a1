/*
 * Relays each value change to onChanged, calling onSelected first when turned on.
 */
#include "framework/CustomToggle.h"

void CustomToggle::Awake()
{
    Toggle::Awake();
    onValueChanged.Subscribe(this, [this](bool on) {
        if (on && onSelected)
            onSelected(this);
        if (onChanged)
            onChanged(on, this);
    });
}
