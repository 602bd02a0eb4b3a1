#pragma once

// MoreGameView: one promotion on screen. Its node carries a button (a click
// opens the game's address and reports the click), text children "Title" and
// "Description", and a child "VideoPlayer" with a RawImage on which the
// entry's stored video plays in a loop. Only one view lives at a time.

#include "engine/core/Component.h"
#include "platform/MoreGameManager.h"

namespace engine
{
class VideoImage;
}

class MoreGameView : public engine::Component
{
public:
    // The live view, or null.
    static MoreGameView* Last() { return sLastMoreGameView; }

    // Shows the entry: texts, the looping video and the click listener.
    void SetMoreGameInfo(const MoreGameInfo& entry);
    const MoreGameInfo& Info() const { return mMoreGameInfo; }
    // The video player on "VideoPlayer", null when the node is missing.
    engine::VideoImage* VideoPlayer() const { return mVideoRT; }

    void OnClick();

    void Awake() override;
    void OnDestroy() override;

private:
    static inline MoreGameView* sLastMoreGameView = nullptr;
    engine::VideoImage* mVideoRT = nullptr;
    MoreGameInfo mMoreGameInfo;
};
