#pragma once

// Registers the UI toolkit's component kinds with the template registry and
// resolves the sprites templates name ("UI/common:btn_primary" = sprite
// "btn_primary" of atlas "UI/common").

#include <functional>
#include <string_view>

namespace engine
{

struct Sprite;

class UIKinds
{
public:
    // Canvas, CanvasGroup, Image, RawImage, Text, RectMask2D, ScrollRect,
    // Button, Toggle, Slider, InputField, Dropdown.
    static void RegisterAll();

    using SpriteResolver = std::function<const Sprite*(std::string_view atlas, std::string_view name)>;
    // Set by the app once the atlases can load; without one, sprites read as none.
    static void SetSpriteResolver(SpriteResolver resolver);
    static const Sprite* ResolveSprite(std::string_view atlas, std::string_view name);
    // "atlas:name" form.
    static const Sprite* ResolveSprite(std::string_view reference);
};

} // namespace engine
