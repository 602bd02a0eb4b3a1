/*
 * Sets up a canvas and its camera once, in Awake, so that a minimum rectangle fits the view
 * whatever the screen's proportions. Properties that are absent or not numbers keep their
 * defaults.
 */
#include "framework/CanvasScalerAdjust.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

using namespace engine;

void CanvasScalerAdjust::Deserialize(const nlohmann::json& p)
{
    if (auto it = p.find("Scale"); it != p.end() && it->is_number())
        Scale = it->get<float>();
    if (auto it = p.find("MinWidth"); it != p.end() && it->is_number())
        MinWidth = it->get<float>();
    if (auto it = p.find("MinHeight"); it != p.end() && it->is_number())
        MinHeight = it->get<float>();
}

void CanvasScalerAdjust::Awake()
{
    Canvas* canvas = GetComponent<Canvas>();
    RectTransform* rt = GetGameObject()->GetRectTransform();
    Camera* camera = canvas ? canvas->worldCamera.Get() : nullptr;
    if (!canvas || !rt || !camera)
    {
        Log::Error("CanvasScalerAdjust on '{0}': needs a canvas drawn by a camera", GetGameObject()->Path());
        return;
    }
    // Both values are divisors below; the negated tests also reject NaN.
    if (!(camera->orthographicSize > 0.0f) || !(Scale > 0.0f))
    {
        Log::Error("CanvasScalerAdjust on '{0}': the camera's orthographic size and the scale must be above 0",
                   GetGameObject()->Path());
        return;
    }
    rt->SetLocalScale(Vec3::One() * Scale);
    auto view = [&] {
        Vec3 a = camera->ViewportToWorldPoint({0, 0, 0});
        Vec3 b = camera->ViewportToWorldPoint({1, 1, 0});
        return Vec2{b.x - a.x, b.y - a.y};
    };
    Vec2 v = view();
    // Dividing by the size leaves canvas units shown per unit of orthographic size. At scale 0.01
    // and aspect 0.5, q is (100, 200), so the width needs 7.68 and the height 6.4; the larger wins
    // and the canvas becomes 768 x 1536.
    Vec2 q = v / (camera->orthographicSize * Scale);
    camera->orthographicSize = std::max(MinWidth / q.x, MinHeight / q.y);
    v = view() / Scale;
    rt->SetSizeDelta({std::floor(v.x + 0.5f), std::floor(v.y + 0.5f)});
}
