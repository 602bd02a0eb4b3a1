#pragma once

// What the end-of-level popups share: cached node lookups by name, the
// leaving guard, the staggered bounce-in of their parts and the rewarded-ad
// request through the game's platform. The popups are added by code to their
// instantiated templates, so they register no template kinds.

#include <functional>
#include <initializer_list>
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "framework/NodeCache.h"
#include "framework/PopupPanel.h"

class CustomButton;

namespace engine
{
class Text;
}

// Nodes of a popup found anywhere below its root and kept; a kept node that
// has been destroyed is searched for again. A missing node is logged.
// One part of the bounce-in: the node, the scale it ends at, its delay.
struct ScaleInStep
{
    const char* node;
    float scale;
    float delay;
};

class EndPopup : public PopupPanel
{
public:
    using Callback = std::function<void()>;

    NodeCache& Nodes() { return mNodes; }
    // True once a button that leaves the popup has run (or it is hiding).
    bool HasLeft() const { return mLeft || IsHiding(); }

protected:
    // The leaving guard: true for the first leaving press only.
    bool Leave();

    void SetText(const std::string& node, const std::string& text);
    void SetButtonEnabled(const std::string& node, bool enabled);
    void SetActive(const std::string& node, bool active);
    // Sets every node to scale 0, then bounces each up to its scale in 0.5 s
    // after its delay, on game time. The node named turning, if any, spins
    // about z without end once it has arrived.
    void ScaleIn(std::initializer_list<ScaleInStep> steps, const char* turning = nullptr);

    // Shows the rewarded ad of tag; done(false) at once when no platform is
    // there to show it.
    static void ShowRewardedAd(const std::string& tag, std::function<void(bool)> done);

private:
    NodeCache mNodes{this, "popup"};
    bool mLeft = false;
};
