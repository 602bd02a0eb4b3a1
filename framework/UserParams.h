#pragma once

// UserParams: a data holder for a node (the level editor's swatches and
// tools, and the buttons that name the layer they open).

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine
{
class TemplateContext;
}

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
