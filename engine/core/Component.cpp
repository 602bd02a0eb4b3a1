/*
 * Gives a component access to its owning object and keeps its enable callbacks paired.
 * mEnableCalled records that OnEnable has run without a matching OnDisable, so SetEnabled fires
 * each callback only on a real change of state.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/ErrorBoundary.h"
#include "engine/core/World.h"

namespace engine
{

Component::~Component() = default;

Transform* Component::GetTransform() const { return mGameObject ? mGameObject->GetTransform() : nullptr; }

const std::string& Component::Name() const
{
    static const std::string kNone;
    return mGameObject ? mGameObject->Name() : kNone;
}

std::string Component::TypeName() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler returns malloc memory, hence std::free as the deleter; if it fails, the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
    auto cut = name.rfind("::");
    if (cut != std::string::npos)
        name = name.substr(cut + 2);
    return name;
}

bool Component::IsActiveAndEnabled() const
{
    return mEnabled && IsAlive() && mGameObject && mGameObject->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled)
{
    if (mEnabled == enabled)
        return;
    mEnabled = enabled;
    // Before Awake, or while the object is inactive, only the flag is stored.
    if (!mAwoken || !IsAlive() || !mGameObject->ActiveInHierarchy())
        return;
    if (enabled && !mEnableCalled)
    {
        // Set before the callback, so a SetEnabled(false) inside OnEnable still triggers
        // OnDisable.
        mEnableCalled = true;
        InvokeCallback(this, "OnEnable", [&] { OnEnable(); });
    }
    else if (!enabled && mEnableCalled)
    {
        mEnableCalled = false;
        InvokeCallback(this, "OnDisable", [&] { OnDisable(); });
    }
}

} // namespace engine
