#pragma once

// Handle<T>: a weak reference to a scene object or a component that reads as
// none once its target has been destroyed. Built from a raw pointer, so a
// stored `Handle<GameObject> mPanel = go;` reads like a plain field.

#include <cstddef>
#include <functional>
#include <type_traits>

#include "engine/core/Lifetime.h"

namespace engine
{

template <typename T> class Handle
{
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : mPtr(target)
    {
        if (target)
            mWatch = target->GetWatch();
    }
    template <typename U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    Handle(const Handle<U>& other) : mPtr(other.mPtr), mWatch(other.mWatch)
    {
    }

    // The target, or nullptr once it has been destroyed.
    T* Get() const { return mWatch.Alive() ? mPtr : nullptr; }
    explicit operator bool() const { return mWatch.Alive(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    void Reset() { *this = Handle(); }

    // A destroyed target compares equal to none (and to any other destroyed target).
    template <typename U> bool operator==(const Handle<U>& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    template <typename U> friend class Handle;
    T* mPtr = nullptr;
    Watch mWatch;
};

// Handles to one target hash alike while it lives (for sets and maps keyed by target).
template <typename T> struct HandleHash
{
    size_t operator()(const Handle<T>& h) const { return std::hash<const void*>()(h.Get()); }
};

} // namespace engine
