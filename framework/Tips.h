#pragma once

// Tips: a toast over the current screen. One at a time: a new message
// replaces the text of the shown one and restarts its timing (visible after
// 0.15 s, fading from 2 s, gone at 2.3 s, all on unscaled time).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine
{
class CanvasGroup;
class Text;
} // namespace engine

class Tips : public engine::Component
{
public:
    static void Show(const std::string& text, float posY);
    static Tips* Live() { return sLastTips.Get(); }

    void OnDestroy() override;

private:
    engine::CanvasGroup* ccTips_CanvasGroup();
    engine::Text* ccText_Text();

    static inline engine::Handle<Tips> sLastTips;
    engine::CanvasGroup* mCanvasGroup = nullptr;
    engine::Text* mText = nullptr;
};
