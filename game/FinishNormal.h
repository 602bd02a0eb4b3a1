#pragma once

// FinishNormal: the popup of a won ordinary or boss level. Filling it records
// the progress (best score, next level) before any button is pressed; it
// offers next level, the daily prize wheel and home.

#include <functional>

#include "engine/core/Handle.h"
#include "game/PopupKinds.h"

namespace engine
{
class Transform;
}

class FinishNormal : public EndPopup
{
public:
    static constexpr const char* kTemplate = "UI/Prefabs/GameScene/FinishNormal";

    // Opens the daily wheel under parent with the entry "end" and shows it;
    // onClosed runs when it closes. The wheel belongs to the home screens,
    // which this layer cannot reach: the level end hands over the opener the
    // layer above gave its scene.
    using WheelOpener = std::function<void(engine::Transform* parent, Callback onClosed)>;

    // The live popup, or a new one under parent, filled; a live popup is
    // returned unchanged and the arguments are dropped. The caller shows it.
    // The daily button opens the wheel with openWheel (none: it only logs),
    // and wheelClosed runs when that wheel closes.
    static FinishNormal* Create(engine::Transform* parent, Callback nextcb, Callback homecb,
                                WheelOpener openWheel = {}, Callback wheelClosed = {});
    static FinishNormal* Live() { return sInstance.Get(); }

    void Awake() override;
    void UpdatePanel();
    void ShowLayerActions();

    void OnNextBtnClicked();
    void OnDailyBtnClicked();
    void OnHomeBtnClicked();

private:
    Callback NextBtnCallback;
    Callback HomeBtnCallback;
    WheelOpener mOpenWheel;
    Callback mWheelClosed;
    engine::Handle<engine::Transform> mParent;
    static inline engine::Handle<FinishNormal> sInstance;
};
