/*
 * Fills the component from template properties: plain values at once, the node reference after the
 * template is built.
 */
#include "framework/UserParams.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Text.h"

void UserParams::Deserialize(const nlohmann::json& props)
{
    // A missing property or one of another JSON kind leaves the field as it was.
    if (auto it = props.find("userTag"); it != props.end() && it->is_number_integer())
        userTag = it->get<int>();
    if (auto it = props.find("userString"); it != props.end() && it->is_string())
        userString = it->get<std::string>();
}

void UserParams::Deserialize(const nlohmann::json& props, engine::TemplateContext& ctx)
{
    Deserialize(props);
    auto it = props.find("userObject");
    if (it == props.end() || !it->is_string())
        return;
    engine::TemplateContext* context = &ctx;
    std::string path = it->get<std::string>();
    // The target node may not exist yet, so the lookup waits. The path is captured by copy, but
    // this component and the context must live until the callback runs.
    ctx.AfterBuild([this, context, path] {
        UserObject = context->FindNode(path);
        if (!UserObject)
            throw engine::TemplateError(engine::Format("{0}: node '{1}': UserParams.userObject: no node '{2}'",
                                                       context->TemplatePath(), GetGameObject()->Path(), path));
    });
}
