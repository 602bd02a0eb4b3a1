/*
 * Shows a message on one reusable toast and drives its alpha with two tweens on unscaled time.
 * Show takes the live toast from sLastTips or builds one under the root canvas, cancels the
 * running tweens, then starts a new fade-in and a delayed fade-out that destroys the object.
 */
#include "framework/Tips.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenShortcuts.h"
#include "framework/VornUtils.h"

using namespace engine;

CanvasGroup* Tips::ccTips_CanvasGroup()
{
    if (!mCanvasGroup)
    {
        mCanvasGroup = GetComponent<CanvasGroup>();
        // Adds the group when the template has none, so Show can use the result unchecked.
        if (!mCanvasGroup)
            mCanvasGroup = AddComponent<CanvasGroup>();
    }
    return mCanvasGroup;
}

Text* Tips::ccText_Text()
{
    if (!mText)
        mText = VornUtils::FindComponent<Text>(GetGameObject(), "Text");
    return mText;
}

void Tips::Show(const std::string& text, float posY)
{
    Tips* tips = sLastTips.Get();
    if (!tips)
    {
        Canvas* root = VornUtils::RootCanvas();
        if (!root)
        {
            Log::Error("Tips: no active \"Canvas\" to show \"{0}\" on", text);
            return;
        }
        GameObject* go = VornUtils::Instantiate("UI/Prefabs/tips", root->GetTransform());
        if (!go)
        {
            Log::Error("Tips: the toast template \"UI/Prefabs/tips\" is missing");
            return;
        }
        tips = go->AddComponent<Tips>();
        sLastTips = tips;
        // Only a new toast starts transparent; a reused one keeps its current alpha and does not
        // blink.
        tips->ccTips_CanvasGroup()->alpha = 0;
    }
    CanvasGroup* group = tips->ccTips_CanvasGroup();
    Transform* t = tips->GetTransform();
    // Cancels a pending fade-out together with its destroy.
    TweenManager::Instance().Kill(group);
    TweenManager::Instance().Kill(t);
    tweens::Fade(group, 1.0f, 0.15f).SetUpdate(true);
    t->SetLocalPosition({0, posY, 0});
    if (Text* label = tips->ccText_Text())
        label->SetText(text);
    Handle<Tips> self = tips;
    // The callback holds a handle, not a raw pointer, because the toast may be destroyed before
    // the 2.3 s are over.
    tweens::Fade(group, 0.0f, 0.3f).SetDelay(2.0f).SetUpdate(true).OnComplete([self] {
        if (Tips* live = self.Get())
            Destroy(live->GetGameObject());
    });
}

void Tips::OnDestroy()
{
    // Another toast's end must not clear the handle of the current one.
    if (sLastTips.Get() == this)
        sLastTips.Reset();
}
