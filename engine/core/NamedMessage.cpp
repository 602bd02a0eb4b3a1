/*
 * Delivers a message in two passes, first collecting handles to the live receivers and then
 * calling them, so a callback may change the component list without upsetting the loop.
 */
#include "engine/core/NamedMessage.h"

#include "engine/core/ErrorBoundary.h"
#include "engine/core/GameObject.h"

namespace engine
{

int SendNamedMessage(GameObject* object, std::string_view name, const std::any& argument)
{
    if (!object || object->IsDestroyed())
        return 0;
    std::vector<Handle<Component>> targets;
    for (const auto& c : object->Components())
        if (c->IsAlive() && dynamic_cast<MessageReceiver*>(c.get()))
            targets.emplace_back(c.get());
    int delivered = 0;
    // A receiver destroyed by an earlier one resolves to null and is not counted.
    for (auto& h : targets)
        if (Component* c = h.Get())
        {
            auto* receiver = dynamic_cast<MessageReceiver*>(c);
            InvokeCallback(c, name, [&] { receiver->OnMessage(name, argument); });
            ++delivered;
        }
    return delivered;
}

} // namespace engine
