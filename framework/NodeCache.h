#pragma once

// NodeCache: the cached node lookups of a screen. A node is found by name
// with the recursive child search of VornUtils the first time it is asked
// for and kept afterwards (as a handle, so a destroyed node is looked up
// again). A miss is remembered too and, when the cache was given a kind,
// logged once ("popup 'FinishNormal': no node 'DailyBtn'").

#include <map>
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class NodeCache
{
public:
    explicit NodeCache(const engine::Component* owner = nullptr, const char* reportMissingAs = nullptr)
        : mOwner(owner), mReportAs(reportMissingAs)
    {
    }
    void SetOwner(const engine::Component* owner) { mOwner = owner; }

    engine::GameObject* Node(const std::string& name);
    template <typename T> T* Get(const std::string& name)
    {
        engine::GameObject* node = Node(name);
        return node ? node->GetComponent<T>() : nullptr;
    }

private:
    const engine::Component* mOwner;
    const char* mReportAs;
    std::map<std::string, engine::Handle<engine::GameObject>> mNodes;
    std::set<std::string> mMissing;
};
