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

    // The live popup, or a new one under parent, filled; a live popup is
    // returned unchanged and the arguments are dropped. The caller shows it.
    static FinishNormal* Create(engine::Transform* parent, Callback nextcb, Callback homecb);
    static FinishNormal* Live() { return sInstance.Get(); }

    // The daily wheel belongs to the home screens, which this layer cannot
    // reach: the program installs the opener (create under parent with entry
    // "end", show it, run onClosed when it closes).
    static inline std::function<void(engine::Transform* parent, Callback onClosed)> OpenDailyWheel;
    // Refreshes the level scene's diamond label; the level scene installs it.
    static inline Callback RefreshDiamond;

    void Awake() override;
    void UpdatePanel();
    void ShowLayerActions();

    void OnNextBtnClicked();
    void OnDailyBtnClicked();
    void OnHomeBtnClicked();

private:
    // The wheel's close callback, made once and reused.
    static const Callback& WheelClosedCallback();

    Callback NextBtnCallback;
    Callback HomeBtnCallback;
    engine::Handle<engine::Transform> mParent;
    static inline engine::Handle<FinishNormal> sInstance;
};
