#pragma once

// Common base of scene objects and components: a liveness token that handles
// watch, so a destroyed object reads as none through every stored reference.

#include "engine/core/Lifetime.h"

namespace engine
{

class Object
{
public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Watch GetWatch() const { return mLifetime.GetWatch(); }
    // False from the moment Destroy or DestroyImmediate is called.
    bool IsAlive() const { return mLifetime.Alive(); }

protected:
    friend class World;
    void ExpireLifetime() { mLifetime.Expire(); }

private:
    Lifetime mLifetime;
};

} // namespace engine
