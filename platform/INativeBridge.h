#pragma once

// The project's own bridge to a native platform layer: static methods of
// named native classes, called with text, boolean, 32-bit and 64-bit integer
// arguments. A call answers at once with the native result (none for void
// methods); everything asynchronous comes back as callback messages through
// NativeMessageDispatcher.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// std::monostate is a null (a void result, or a null text argument).
using NativeValue = std::variant<std::monostate, std::string, bool, int32_t, int64_t>;

class INativeBridge
{
public:
    virtual ~INativeBridge() = default;

    // Opens a native class; false when the layer does not know it.
    virtual bool OpenClass(const std::string& className) = 0;
    virtual NativeValue Call(const std::string& className, const std::string& method,
                             const std::vector<NativeValue>& args) = 0;

    template <typename... Args>
    NativeValue CallStatic(const std::string& className, const std::string& method, Args&&... args)
    {
        std::vector<NativeValue> packed;
        packed.reserve(sizeof...(Args));
        (packed.emplace_back(NativeValue(std::forward<Args>(args))), ...);
        return Call(className, method, packed);
    }
};

// Typed reads of a native result; a result of another type reads as the fallback.
inline bool NativeBool(const NativeValue& v, bool fallback = false)
{
    const bool* b = std::get_if<bool>(&v);
    return b ? *b : fallback;
}
inline std::string NativeText(const NativeValue& v)
{
    const std::string* s = std::get_if<std::string>(&v);
    return s ? *s : std::string();
}

// A handle on one native class, as the Android back-end keeps them.
class NativeClass
{
public:
    NativeClass() = default;
    NativeClass(std::shared_ptr<INativeBridge> bridge, std::string className)
        : mBridge(std::move(bridge)), mName(std::move(className))
    {
        mOpen = mBridge && mBridge->OpenClass(mName);
    }

    bool IsOpen() const { return mOpen; }
    const std::string& Name() const { return mName; }

    // A call on a class that is not open does nothing and answers null.
    template <typename... Args> NativeValue CallStatic(const std::string& method, Args&&... args)
    {
        if (!mOpen)
            return {};
        return mBridge->CallStatic(mName, method, std::forward<Args>(args)...);
    }

private:
    std::shared_ptr<INativeBridge> mBridge;
    std::string mName;
    bool mOpen = false;
};
