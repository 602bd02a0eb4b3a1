/*
 * Draws the bubble as a UI graphic from a work mesh that is rebuilt when the dirty flag is set.
 * One pull value drives the tint, the glow's opacity and its scale, while the ball sprite follows
 * the offset itself. PopulateMesh only copies the work mesh into the UI geometry, so it shows the
 * last rebuild and not an offset set since.
 */
#include "game/DynamicBubbleUGUI.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Template.h"
#include "engine/ui/CanvasGroup.h"
#include "game/DynamicBubbleHelper.h"

using engine::Vec2;
using engine::Vec3;

void DynamicBubbleUGUI::texture(engine::TexturePtr value)
{
    // Kept for the property only: the bubble draws untextured.
    if (value != mTexture)
        mTexture = std::move(value);
}

void DynamicBubbleUGUI::Deserialize(const nlohmann::json& props, engine::TemplateContext& ctx)
{
    auto link = [this, &props, &ctx](const char* key, engine::Handle<engine::GameObject>& slot)
    {
        auto it = props.find(key);
        if (it == props.end() || !it->is_string())
            return;
        const std::string path = it->get<std::string>();
        engine::TemplateContext* context = &ctx;
        engine::Handle<engine::GameObject>* target = &slot;
        // The named node may not be built yet while properties are read, so the lookup waits. The
        // callback writes through the slot's address, so this component must still exist when it
        // runs.
        ctx.AfterBuild([context, path, target] { *target = context->FindNode(path); });
    };
    link("ballReady", BallReady);
    link("ballBounceBg", BallBounceBg);
}

// Fills only the links that are still empty, so nodes named by the template win over direct
// children with the default names.
void DynamicBubbleUGUI::FindParts()
{
    auto child = [this](const char* name) -> engine::GameObject*
    {
        for (const auto& c : GetGameObject()->Children())
            if (c->Name() == name)
                return c.get();
        return nullptr;
    };
    if (!BallReady)
        BallReady = child("BallReady");
    if (!BallBounceBg)
        BallBounceBg = child("BallBounceBg");
    if (engine::GameObject* bg = BallBounceBg.Get())
    {
        mBgGroup = bg->GetComponent<engine::CanvasGroup>();
        mBgRect = bg->GetRectTransform();
    }
}

void DynamicBubbleUGUI::Awake()
{
    engine::Graphic::Awake();
    raycastTarget = false;
    FindParts();
}

void DynamicBubbleUGUI::LateUpdate()
{
    if (!mIsDirty)
        return;
    RebuildGeometry();
    mIsDirty = false;
}

void DynamicBubbleUGUI::RebuildGeometry()
{
    // Picks up a glow that was assigned after Awake.
    if (!mBgGroup && BallBounceBg)
        FindParts();
    // The pull is measured by its larger axis, not its length: an offset of (30, -70) counts as
    // 70, which with the default ratios makes the glow half opaque at full scale.
    const float m = std::max(std::fabs(mOffset.x), std::fabs(mOffset.y));
    CurColor = {BeginColor.r + ColorRatio.r * m, BeginColor.g + ColorRatio.g * m,
                BeginColor.b + ColorRatio.b * m, BeginColor.a + ColorRatio.a * m};
    if (engine::GameObject* ready = BallReady.Get())
        if (engine::RectTransform* rt = ready->GetRectTransform())
            rt->SetAnchoredPosition(mOffset);
    if (engine::CanvasGroup* group = mBgGroup.Get())
        group->alpha = m * BallBounceAlphaRatio;
    if (engine::RectTransform* rt = mBgRect.Get())
        rt->SetLocalScale(Vec3{1, 1, 1} * (m * BallBounceScaleRatio));
    DynamicBubbleHelper::RebuildMesh(mWork, mOffset, mSize, CurColor);
}

void DynamicBubbleUGUI::PopulateMesh(engine::Geometry& geometry, engine::TexturePtr& texture)
{
    texture = nullptr; // plain white
    geometry.Clear();
    geometry.vertices.reserve(mWork.positions.size());
    for (size_t i = 0; i < mWork.positions.size(); ++i)
    {
        engine::Vertex v;
        v.position = {mWork.positions[i].x, mWork.positions[i].y};
        // Channels past 1 (the tint keeps growing with the pull) draw as 1.
        v.color = engine::Rgba8::From(i < mWork.colors.size() ? mWork.colors[i] : engine::Color{});
        v.uv = mWork.uvs.size() > i ? mWork.uvs[i] : Vec2{};
        geometry.vertices.push_back(v);
    }
    // The vertices were copied one for one and in order, so the indices apply unchanged.
    geometry.indices = mWork.indices;
}
