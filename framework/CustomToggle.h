#pragma once

// CustomToggle: a toolkit toggle that forwards its changes to two callbacks.
// UserParams: a data holder for a node (the level editor's swatches and tools).

#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"

namespace engine
{
class TemplateContext;
}

class CustomToggle : public engine::Toggle
{
public:
    std::function<void(CustomToggle*)> onSelected;
    std::function<void(bool, CustomToggle*)> onChanged;

    void Awake() override;
};

class UserParams : public engine::Component
{
public:
    int userTag = 0;
    std::string userString;
    engine::Handle<engine::GameObject> UserObject;

    void Deserialize(const nlohmann::json& props);
    // "userObject": the path of another node of the same template.
    void Deserialize(const nlohmann::json& props, engine::TemplateContext& ctx);
};
