#pragma once

// SpinPop: the popup that shows the prize the daily wheel has just granted.
// Its OK button may show the after-claim interstitial, then hands control
// back to the wheel and closes. The prize is granted by the wheel before the
// popup opens; the popup grants nothing.

#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "framework/PopupPanel.h"
#include "framework/NodeCache.h"

namespace engine
{
class Transform;
struct Sprite;
} // namespace engine

class SpinPop : public PopupPanel
{
public:
    static constexpr const char* kTemplate = "UI/Prefabs/IapStore/SpinPop";

    // The live popup, or a new one under parent filled with the prize. It is
    // visible as instantiated (no fade-in). A live popup is returned
    // unchanged and the arguments are dropped.
    static SpinPop* Create(engine::Transform* parent, const std::string& spinInfo, const engine::Sprite* iconSprite,
                           std::function<void()> callback);
    static SpinPop* Live() { return sInstance.Get(); }

    void Awake() override;
    void UpdatePanel();
    void OnOKBtnClicked();
    // The after-claim interstitial of the "Full_ClaimSpin" slot.
    static void ShowClaimSpinFullAds();

    const std::string& GetSpinInfo() const { return SpinInfo; }
    NodeCache& Nodes() { return mNodes; }

private:
    std::function<void()> onGobackCallback;
    static inline engine::Handle<SpinPop> sInstance;
    engine::Handle<engine::Transform> mParent;
    std::string SpinInfo;
    const engine::Sprite* IconSprite = nullptr;
    NodeCache mNodes{this};
};
