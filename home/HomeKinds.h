#pragma once

// Shared pieces of the home screen's popups: the cached node lookup every
// screen class uses to reach the nodes of its template.

#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "framework/VornUtils.h"

// Nodes of one screen found by name under its root (direct children first,
// then each child's subtree in order) and kept; a kept node that has been
// destroyed is searched for again.
class HomeNodes
{
public:
    explicit HomeNodes(const engine::Component* owner = nullptr) : mOwner(owner) {}
    void SetOwner(const engine::Component* owner) { mOwner = owner; }

    engine::GameObject* Node(const std::string& name)
    {
        auto it = mNodes.find(name);
        if (it != mNodes.end())
            if (engine::GameObject* kept = it->second.Get(); kept && !kept->IsDestroyed())
                return kept;
        engine::GameObject* found =
            mOwner ? VornUtils::FindGameObjectByNameInAllChildren(mOwner->GetGameObject(), name) : nullptr;
        mNodes[name] = found;
        return found;
    }
    template <typename T> T* Get(const std::string& name)
    {
        engine::GameObject* node = Node(name);
        return node ? node->GetComponent<T>() : nullptr;
    }

private:
    const engine::Component* mOwner;
    std::map<std::string, engine::Handle<engine::GameObject>> mNodes;
};
