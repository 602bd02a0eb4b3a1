/*
 * Finds the owner's descendants by name and remembers both hits and misses, so repeated lookups
 * skip the tree search. A remembered node that has been destroyed is searched for again.
 */
#include "framework/NodeCache.h"

#include "engine/core/Log.h"
#include "framework/VornUtils.h"

engine::GameObject* NodeCache::Node(const std::string& name)
{
    if (auto it = mNodes.find(name); it != mNodes.end())
        if (engine::GameObject* kept = it->second.Get(); kept && !kept->IsDestroyed())
            return kept;
    if (mMissing.count(name) || !mOwner)
        return nullptr;
    engine::GameObject* found = VornUtils::FindGameObjectByNameInAllChildren(mOwner->GetGameObject(), name);
    if (!found)
    {
        // Recorded so that later lookups of this name return early, without another search or log
        // entry.
        mMissing.insert(name);
        if (mReportAs)
            engine::Log::Error("{0} '{1}': no node '{2}'", mReportAs, mOwner->GetGameObject()->Name(), name);
        return nullptr;
    }
    mNodes[name] = found;
    return found;
}
