#pragma once

// The one upward call of the board: a map built for the level editor shows
// its ball count, light group and reward type in three inputs of the editor
// scene it reports to. The editor scene offers its inputs through this
// interface; a map without an editor scene, or whose scene is no
// MapEditorInputs, shows nothing.

namespace engine
{
class InputField;
class Dropdown;
} // namespace engine

class MapEditorInputs
{
public:
    // The editor scene's inputs: "BallCountInput", "LightInput" and "BounceTypes".
    struct Inputs
    {
        engine::InputField* ballCount = nullptr;
        engine::InputField* light = nullptr;
        engine::Dropdown* bounceTypes = nullptr;
    };

    virtual Inputs MapPropertyInputs() = 0;

protected:
    ~MapEditorInputs() = default;
};
