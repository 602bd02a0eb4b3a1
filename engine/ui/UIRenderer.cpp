/*
 * Flattens the object trees under the root canvases into one back-to-front list, then records each
 * graphic into a DrawList with its own alpha, screen mapping and mask clip. The list is flushed to
 * the renderer once, after the last graphic. Graphics are gathered afresh on each call, so
 * hierarchy changes show in the next draw.
 */
#include "engine/ui/UIRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"

namespace engine
{

namespace
{
// Pre-order walk: an object's graphics go in before its children's, so children paint over it. An
// inactive object cuts off its whole subtree.
void Collect(GameObject* object, std::vector<Graphic*>& out)
{
    if (!object->ActiveInHierarchy() || object->IsDestroyed())
        return;
    for (const auto& c : object->Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()))
            if (g->Enabled())
                out.push_back(g);
    for (const auto& child : object->Children())
        Collect(child.get(), out);
}
} // namespace

std::vector<Graphic*> UIRenderer::GraphicsInDrawOrder()
{
    std::vector<Graphic*> out;
    for (Canvas* canvas : Canvas::RootsInDrawOrder())
        Collect(canvas->GetGameObject(), out);
    return out;
}

void UIRenderer::Draw(SDL_Renderer* renderer, ScaledCopyCache* copies, SDL_Surface* frame)
{
    if (!renderer)
        return;
    DrawList list;
    for (Graphic* g : GraphicsInDrawOrder())
    {
        GameObject* go = g->GetGameObject();
        RectTransform* rt = g->GetRectTransform();
        Canvas* canvas = g->GetCanvas();
        if (!rt || !canvas)
            continue;
        float alpha = CanvasGroup::EffectiveAlpha(go);
        if (alpha <= 0.0f)
            continue;

        Mat4 toWorld = rt->LocalToWorldMatrix();
        UIDrawContext context;
        context.alpha = alpha;
        // Captures this iteration's locals by reference, so the context must not outlive it.
        context.localToScreen = [&](Vec2 p) {
            Vec3 s = canvas->WorldToScreen(toWorld.MultiplyPoint({p, 0}));
            return Vec2{s.x, s.y};
        };
        // Three mapped points give the affine form: if (0,0) lands on (10,5) and (1,0) on (12,5),
        // ex is (2,0) and the translation (10,5).
        Vec2 o = context.localToScreen({0, 0});
        Vec2 ex = context.localToScreen({1, 0}) - o;
        Vec2 ey = context.localToScreen({0, 1}) - o;
        context.localToScreenAffine = {ex.x, ex.y, ey.x, ey.y, o.x, o.y};

        Rect clip;
        bool clipped = RectMask2D::ClipRectFor(go, clip);
        if (clipped)
            list.PushClip(clip);
        g->Draw(list, context);
        if (clipped)
            list.PopClip();
    }
    // No scanline fills of flat triangles here: the UI keeps SDL's own edges.
    list.Flush(renderer, copies, frame, false);
}

TextRenderer*& UIRenderer::TextRendererSlot()
{
    // Setter and getter share this one pointer through the returned reference.
    static TextRenderer* renderer = nullptr;
    return renderer;
}

} // namespace engine
