#pragma once

// The loading scene's cover: a full-screen white image that fades in before
// the loads and out after them, on unscaled time so a paused game still
// switches.

#include "engine/core/Handle.h"
#include "framework/LoadingScene.h"

namespace engine
{
class Image;
}

class LoadingSceneFade : public LoadingScene
{
public:
    static constexpr float kFadeDuration = 0.3f;

    // The cover: the image on the descendant named "Image".
    engine::Handle<engine::Image> image;

    void Init() override;
    void Enter(std::function<void()> callback) override;
    void Exit(std::function<void()> callback) override;

private:
    void FadeTo(float alpha, std::function<void()> callback);
};
