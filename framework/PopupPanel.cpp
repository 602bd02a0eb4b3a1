#include "framework/PopupPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TweenShortcuts.h"
#include "framework/PopPanelShowCount.h"
#include "framework/VornUtils.h"

using namespace engine;

GameObject* PopupPanel::InstantiateTemplate(const char* templatePath, Transform* parent)
{
    GameObject* go = VornUtils::Instantiate(templatePath, parent);
    if (!go)
        Log::Error("Popup template {0} is missing", templatePath);
    return go;
}

CanvasGroup* PopupPanel::PanelCanvasGroup()
{
    CanvasGroup* g = GetComponent<CanvasGroup>();
    if (!g)
        g = AddComponent<CanvasGroup>();
    return g;
}

void PopupPanel::Show()
{
    // A popup on its way out is destroyed by its pending slide-out; fading it
    // in again would count an open popup that never closes.
    if (mHiding)
        return;
    mIsPanelShow = true;
    FadeIn(nullptr, 1.0f);
}

void PopupPanel::Hide()
{
    if (mHiding)
        return;
    mIsPanelShow = false;
    FadeOut([] {});
}

bool PopupPanel::doPanelClickedAction(bool needSwitch)
{
    if (needSwitch && mIsPanelShow)
        Hide();
    else if (!mIsPanelShow)
        Show();
    return mIsPanelShow;
}

bool PopupPanel::BeginLeave()
{
    if (mLeft || mHiding)
        return false;
    mLeft = true;
    return true;
}

void PopupPanel::FadeIn(TweenCallback /*callback*/, float scale)
{
    PopPanelShowCount::AddCount();
    CanvasGroup* g = PanelCanvasGroup();
    g->alpha = 0;
    GetTransform()->SetLocalScale(Vec3::One() * scale);
    tweens::Fade(g, 1.0f, 0.3f).SetEase(Ease::Linear).SetUpdate(true);
}

void PopupPanel::FadeOut(TweenCallback callback)
{
    mHiding = true;
    CanvasGroup* g = PanelCanvasGroup();
    // No input while leaving: its buttons ignore presses, and it still
    // shields what lies behind it until it is gone.
    g->interactable = false;
    tweens::Fade(g, 0.0f, 0.3f).SetEase(Ease::Linear).SetUpdate(true);
    Handle<PopupPanel> self = this;
    tweens::LocalMove(GetTransform(), {0, -128, 0}, 0.3f)
        .SetEase(Ease::InBack)
        .SetUpdate(true)
        .OnComplete([self, callback] {
            if (callback)
                callback();
            PopPanelShowCount::SubCount();
            if (PopupPanel* p = self.Get())
                Destroy(p->GetGameObject());
        });
}
