#pragma once

// Owner and driver of every tween. The main loop calls Update once per frame;
// the object model calls KillTarget when an object or component is destroyed.

#include <cstdint>
#include <memory>
#include <string_view>

namespace engine
{

struct TweenCore;

class TweenManager
{
public:
    static TweenManager& Instance();

    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Advances scaled tweens by scaledDt and unscaled ones by unscaledDt.
    // Tweens created or killed from callbacks during the update are safe:
    // new ones start advancing on the next update.
    void Update(float scaledDt, float unscaledDt);

    // Kills, without completing, every tween and sequence (nested ones
    // included) whose target or pointer id is `target`. Returns how many.
    int KillTarget(const void* target);
    // Kills every top-level tween or sequence whose pointer id or target is
    // `idOrTarget` (string ids: whose id equals `id`), completing them first
    // when asked. Returns how many.
    int Kill(const void* idOrTarget, bool complete = false);
    int Kill(std::string_view id, bool complete = false);
    int Kill(const char* id, bool complete = false) { return Kill(std::string_view(id ? id : ""), complete); }
    int KillAll(bool complete = false);

    bool IsTweening(const void* idOrTarget) const;
    bool IsTweening(std::string_view id) const;
    bool IsTweening(const char* id) const { return IsTweening(std::string_view(id ? id : "")); }
    // Live top-level tweens and sequences.
    int ActiveCount() const;

    // Drops everything without any callback (tests, shutdown).
    void Clear();

    struct Impl;

private:
    friend class Tween;
    friend class Sequence;
    std::unique_ptr<Impl> mImpl;
};

} // namespace engine
