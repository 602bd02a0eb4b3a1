/*
 * Looks sprites up in a cache per atlas and asks the engine only on the first request for a name.
 */
#include "framework/UGUIAtlas.h"

#include "engine/ui/UIKinds.h"

std::string UGUIAtlas::AtlasPath(AtlasType type)
{
    switch (type)
    {
    case AtlasType::ballSkin:
        return "UI/ballSkin";
    case AtlasType::deskSkin:
        return "UI/deskSkin";
    case AtlasType::editor:
        return "UI/editor";
    case AtlasType::game:
        return "UI/game";
    case AtlasType::home:
        return "UI/home";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "UI/game";
}

const engine::Sprite* UGUIAtlas::GetSprite(AtlasType type, const std::string& name)
{
    // Indexing creates the atlas's empty cache on first use.
    SpriteAtlasInfo& info = atlas[type];
    auto it = info.sprites.find(name);
    if (it != info.sprites.end())
        return it->second;
    const engine::Sprite* sprite = engine::UIKinds::ResolveSprite(AtlasPath(type), name);
    info.sprites.emplace(name, sprite);
    return sprite;
}
