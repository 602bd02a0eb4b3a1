#pragma once

// The one upward call of the board: a map built for the level editor shows
// its ball count, light group and reward type in three inputs of the editor
// scene. The editor layer sets the hook at start-up; without it, or for a
// map without an editor scene, nothing is shown.

#include <functional>

namespace engine
{
class Component;
class InputField;
class Dropdown;
} // namespace engine

namespace EditorHooks
{

// The editor scene's inputs: "BallCountInput", "LightInput" and "BounceTypes".
struct MapInputs
{
    engine::InputField* ballCount = nullptr;
    engine::InputField* light = nullptr;
    engine::Dropdown* bounceTypes = nullptr;
};

using InputsOf = std::function<MapInputs(engine::Component& editorScene)>;

// Set by the editor; the map calls it with the editor scene it reports to.
inline InputsOf& MapInputsOf()
{
    static InputsOf hook;
    return hook;
}

} // namespace EditorHooks
