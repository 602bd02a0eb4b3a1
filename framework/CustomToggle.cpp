#include "framework/CustomToggle.h"

#include <nlohmann/json.hpp>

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

void UserParams::Deserialize(const nlohmann::json& props)
{
    if (auto it = props.find("userTag"); it != props.end() && it->is_number_integer())
        userTag = it->get<int>();
    if (auto it = props.find("userString"); it != props.end() && it->is_string())
        userString = it->get<std::string>();
}
