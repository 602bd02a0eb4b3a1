#pragma once

// Named messages with one argument, sent to the components of an object
// (a scroll list tells a new cell "OnCellDataCreated" with its data). A
// component receives them by implementing MessageReceiver; there is no
// lookup of methods by name.

#include <any>
#include <string_view>

namespace engine
{

class GameObject;

class MessageReceiver
{
public:
    virtual ~MessageReceiver() = default;
    // Called for every message sent to the object; ignore the names you do not handle.
    virtual void OnMessage(std::string_view name, const std::any& argument) = 0;
};

// Delivers the message to each live component of object that is a
// MessageReceiver, in component order, each inside an error boundary.
// Returns the number of receivers.
int SendNamedMessage(GameObject* object, std::string_view name, const std::any& argument = {});

} // namespace engine
