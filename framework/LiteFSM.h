#pragma once

// A small string-keyed state machine with typed parameters. Requests go
// through NextState; Update serves a pending switch (exit, then enter, and
// nothing else that tick) or else updates the active state. "None" is the
// reserved name for "no state": requesting it leaves the active state at once.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "framework/LiteFSMState.h"

namespace Vorn
{

class LiteFSM
{
public:
    static constexpr const char* kNone = "None";
    using StateAction = std::function<void(LiteFSMState&)>;

    // Registers state under name (setting its Name and Performer) and returns
    // it. A name already registered throws std::invalid_argument and the
    // registered state stays; "None" cannot be registered.
    LiteFSMState* Add(const std::string& name, std::shared_ptr<LiteFSMState> state);
    // A new state with the given callbacks (any may be empty).
    LiteFSMState* Add(const std::string& name, StateAction onEnter, StateAction onUpdate, StateAction onExit);

    LiteFSMState* CurState() const { return mCurState; }
    const std::string& NextState() const { return mNextState; }
    // A request: ignored while locked; asking for the active state cancels a
    // pending request; "None" leaves the active state at once.
    void SetNextState(const std::string& name);
    bool StateLocked() const { return mStateLocked; }
    void SetStateLocked(bool locked) { mStateLocked = locked; }

    // One tick. A request for a name never added is logged and dropped.
    void Update(float deltaTime);
    // Forgets the active state (without its exit) and every state; the
    // parameters and a pending request stay.
    void Clear();

    int SetIntParam(const std::string& paramName, int v) { return mIntParams[paramName] = v; }
    float SetFloatParam(const std::string& paramName, float v) { return mFloatParams[paramName] = v; }
    long long SetLongParam(const std::string& paramName, long long v) { return mLongParams[paramName] = v; }
    bool SetBoolParam(const std::string& paramName, bool v) { return mBoolParams[paramName] = v; }
    std::string SetStringParam(const std::string& paramName, const std::string& v) { return mStringParams[paramName] = v; }
    engine::Vec3 SetVec3Param(const std::string& paramName, const engine::Vec3& v) { return mVec3Params[paramName] = v; }
    engine::GameObject* SetGameObjParam(const std::string& paramName, engine::GameObject* v)
    {
        mGameObjParams[paramName] = v;
        return v;
    }

    int GetIntParam(const std::string& paramName, int defaultInt) const { return Get(mIntParams, paramName, defaultInt); }
    float GetFloatParam(const std::string& paramName, float defaultFloat) const
    {
        return Get(mFloatParams, paramName, defaultFloat);
    }
    long long GetLongParam(const std::string& paramName, long long defaultLong) const
    {
        return Get(mLongParams, paramName, defaultLong);
    }
    bool GetBoolParam(const std::string& paramName, bool defaultBool) const
    {
        return Get(mBoolParams, paramName, defaultBool);
    }
    std::string GetStringParam(const std::string& paramName, const std::string& defaultString) const
    {
        return Get(mStringParams, paramName, defaultString);
    }
    engine::Vec3 GetVec3Param(const std::string& paramName, const engine::Vec3& defaultVec3 = engine::Vec3()) const
    {
        return Get(mVec3Params, paramName, defaultVec3);
    }
    // A stored object that has since been destroyed reads as nullptr.
    engine::GameObject* GetGameObjParam(const std::string& paramName, engine::GameObject* defaultObj = nullptr) const
    {
        auto it = mGameObjParams.find(paramName);
        return it == mGameObjParams.end() ? defaultObj : it->second.Get();
    }

private:
    template <typename M, typename V> static V Get(const M& map, const std::string& key, const V& fallback)
    {
        auto it = map.find(key);
        return it == map.end() ? fallback : it->second;
    }

    std::map<std::string, std::shared_ptr<LiteFSMState>> mStates;
    std::map<std::string, int> mIntParams;
    std::map<std::string, float> mFloatParams;
    std::map<std::string, long long> mLongParams;
    std::map<std::string, bool> mBoolParams;
    std::map<std::string, std::string> mStringParams;
    std::map<std::string, engine::Vec3> mVec3Params;
    std::map<std::string, engine::Handle<engine::GameObject>> mGameObjParams;
    LiteFSMState* mCurState = nullptr;
    std::string mNextState = kNone;
    bool mStateLocked = false;
};

} // namespace Vorn
