#pragma once

// IapStore: the in-app store popup. It shows the diamond balance, the gift
// pack (price and contents; its button has no effect), the ad-free pack and
// the heart pack bought through the platform's purchase, and diamonds for a
// rewarded ad. Prices come from the channel's product catalogue by position:
// 0 the gift pack, 1 the ad-free pack, 2 the heart pack.

#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "framework/PopupPanel.h"
#include "framework/NodeCache.h"

namespace engine
{
class Transform;
}

class VornApplication;

class IapStore : public PopupPanel
{
public:
    static constexpr const char* kTemplate = "UI/Prefabs/IapStore/IapStore";
    static constexpr int kWatchDiamondCount = 20;
    static constexpr int kIapHeartCount = 5;

    // The live store, or a new one under parent, filled. A live store is
    // returned unchanged; one already fading out counts as gone. The caller
    // shows it.
    static IapStore* Create(engine::Transform* parent, std::function<void()> callback);
    static IapStore* Live() { return sInstance.Get(); }

    void Awake() override;

    int GiftDiamondCount = 0;
    int GiftHeartCount = 0;
    int WatchDiamondCount = 0;
    int IapHeartCount = 0;
    NodeCache& Nodes() { return mNodes; }

    void OnBackBtnClicked();
    void OnGiftBtnClicked() {}
    void OnNoAdsBtnClicked();
    void OnHeartBtnClicked();
    void OnDiamondBtnClicked();

private:
    void UpdatePanel();
    void onIncentivizedAdClosed(bool isSucceed);
    void SetText(const char* node, const std::string& text);
    // Product `index` of the catalogue; empty id when the catalogue is short.
    static std::string ProductId(size_t index);

    std::function<void()> onGobackCallback;
    static inline engine::Handle<IapStore> sInstance;
    engine::Handle<engine::Transform> mParent;
    NodeCache mNodes{this};
};
