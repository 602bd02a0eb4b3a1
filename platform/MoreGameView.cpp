/*
 * Binds one promotion entry to a UI node and passes its clicks on. SetMoreGameInfo keeps its own
 * copy of the entry, fills the texts and starts the video; OnClick later works from that copy, so
 * it doesn't depend on the caller's object. OnDestroy stops playback and drops the click listener.
 */
#include "platform/MoreGameView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/VideoImage.h"
#include "framework/VornUtils.h"

void MoreGameView::Awake()
{
    sLastMoreGameView = this;
}

void MoreGameView::OnDestroy()
{
    // A newer view may have registered itself in Awake already, so only this view's own
    // registration is cleared.
    if (sLastMoreGameView == this)
        sLastMoreGameView = nullptr;
    if (mVideoRT)
        mVideoRT->Stop();
    // The listener captures this, so it must not outlive the component.
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.Unsubscribe(this);
}

void MoreGameView::SetMoreGameInfo(const MoreGameInfo& entry)
{
    mMoreGameInfo = entry;
    engine::GameObject* root = GetGameObject();
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.Subscribe(this, [this] { OnClick(); });
    if (auto* text = VornUtils::FindComponent<engine::Text>(root, "Description"))
        text->SetText(entry.description);
    if (auto* text = VornUtils::FindComponent<engine::Text>(root, "Title"))
        text->SetText(entry.title);
    engine::GameObject* player = VornUtils::FindGameObjectByNameInAllChildren(root, "VideoPlayer");
    // Without the player node the texts and the click still work.
    if (!player)
        return;
    auto* image = player->GetComponent<engine::RawImage>();
    if (!image)
        image = player->AddComponent<engine::RawImage>();
    image->color = engine::Color::White();
    mVideoRT = player->GetComponent<engine::VideoImage>();
    if (!mVideoRT)
        mVideoRT = player->AddComponent<engine::VideoImage>();
    // The texture has the node's rectangle size, in whole pixels.
    const auto pixels = [](float v) { return v >= 1.0f && v <= 8192.0f ? static_cast<int>(v) : 0; };
    // Sizes outside 1 to 8192 become 0, as does a missing rectangle: 255.9 gives 255, 0.5 gives 0.
    int width = 0;
    int height = 0;
    if (engine::RectTransform* rect = player->GetRectTransform())
    {
        width = pixels(rect->Size().x);
        height = pixels(rect->Size().y);
    }
    if (!mVideoRT->Play(entry.videoFilePath, true, width, height))
        engine::Log::Warning("moregame: cannot play {0}", entry.videoFilePath);
}

void MoreGameView::OnClick()
{
    MoreGameManager::OpenUrl(mMoreGameInfo.url);
    // The address opens even when no manager is live; only the report is skipped.
    if (MoreGameManager* manager = MoreGameManager::Instance())
        manager->TriggerClick(mMoreGameInfo);
}
