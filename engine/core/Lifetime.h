#pragma once

// Liveness tokens. An owner (a scene object, a component, a popup) holds a
// Lifetime; anyone who must not outlive it holds a Watch, which reads as
// expired once the owner has been destroyed or has called Expire(). Handles,
// tween targets and weak completions are built on this.

#include <memory>

namespace engine
{

class Watch;

class Lifetime
{
public:
    Lifetime() : mAlive(std::make_shared<bool>(true)) {}
    ~Lifetime() { Expire(); }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    void Expire() { *mAlive = false; }
    bool Alive() const { return *mAlive; }
    Watch GetWatch() const;

private:
    std::shared_ptr<bool> mAlive;
};

class Watch
{
public:
    Watch() = default;
    // True while the watched owner lives. A default-constructed watch is
    // never alive.
    bool Alive() const { return mAlive && *mAlive; }
    explicit operator bool() const { return Alive(); }

private:
    friend class Lifetime;
    explicit Watch(std::shared_ptr<const bool> alive) : mAlive(std::move(alive)) {}
    std::shared_ptr<const bool> mAlive;
};

inline Watch Lifetime::GetWatch() const { return Watch(mAlive); }

} // namespace engine
