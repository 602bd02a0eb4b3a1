/*
 * Shows one shared waiting overlay, reached through the instance handle. Show fades in the living
 * dialog or builds one from the template, whose Awake registers it and starts the fade. Hide fades
 * it out and destroys it at the end, so the next Show after that builds a new one.
 */
#include "framework/WaittingDialog.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TweenShortcuts.h"
#include "framework/VornUtils.h"

using namespace engine;

void WaittingDialog::Show()
{
    if (WaittingDialog* d = instance.Get())
    {
        d->FadeIn();
        return;
    }
    GameObject* go = VornUtils::Instantiate("Prefabs/WaittingDialog");
    if (!go)
    {
        Log::Error("WaittingDialog: the template \"Prefabs/WaittingDialog\" is missing");
        return;
    }
    go->AddComponent<WaittingDialog>();
}

void WaittingDialog::Hide()
{
    if (WaittingDialog* d = instance.Get())
        d->FadeOut();
}

void WaittingDialog::Awake()
{
    instance = this;
    DontDestroyOnLoad(GetGameObject());
    mCanvasGroup = GetComponent<CanvasGroup>();
    if (!mCanvasGroup)
        mCanvasGroup = AddComponent<CanvasGroup>();
    mCanvasGroup->alpha = 0;
    // The spinner turns for as long as the dialog lives.
    if (GameObject* spinner = VornUtils::FindGameObjectByNameInAllChildren(GetGameObject(), "Spinner"))
        tweens::LocalRotate(spinner->GetTransform(), {0, 0, -360}, 1.0f, RotateMode::FastBeyond360)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Restart)
            .SetUpdate(true);
    FadeIn();
}

void WaittingDialog::FadeIn()
{
    // Also stops a running fade-out, whose completion would otherwise destroy the dialog just
    // shown again.
    TweenManager::Instance().Kill(mCanvasGroup);
    // Modal while shown: the overlay takes every press.
    mCanvasGroup->blocksRaycasts = true;
    tweens::Fade(mCanvasGroup, 1.0f, 0.3f).SetUpdate(true);
}

// Leaves blocksRaycasts on, so presses are still held back during the fade.
void WaittingDialog::FadeOut()
{
    TweenManager::Instance().Kill(mCanvasGroup);
    // The callback holds a handle, not this, and checks it because the dialog may be gone by then.
    Handle<WaittingDialog> self = this;
    tweens::Fade(mCanvasGroup, 0.0f, 0.3f).SetUpdate(true).OnComplete([self] {
        if (WaittingDialog* d = self.Get())
            Destroy(d->GetGameObject());
    });
}
