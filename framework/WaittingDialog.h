#pragma once

// WaittingDialog: the modal wait overlay of a purchase. It lives outside the
// scenes; Show while it fades out revives it.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine
{
class CanvasGroup;
}

class WaittingDialog : public engine::Component
{
public:
    static void Show();
    static void Hide();
    static WaittingDialog* Live() { return instance.Get(); }

    void Awake() override;

private:
    void FadeIn();
    void FadeOut();

    static inline engine::Handle<WaittingDialog> instance;
    engine::CanvasGroup* mCanvasGroup = nullptr;
};
