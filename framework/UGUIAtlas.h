#pragma once

// UGUIAtlas: sprites by atlas and name. Each atlas loads once; every sprite
// handed out (a miss included) is cached for the whole run.

#include <map>
#include <string>

namespace engine
{
struct Sprite;
}

class UGUIAtlas
{
public:
    enum class AtlasType
    {
        ballSkin = 0,
        deskSkin = 1,
        editor = 2,
        game = 3,
        home = 4,
    };

    static const engine::Sprite* GetSprite(AtlasType type, const std::string& name);
    // "UI/ballSkin" and so on.
    static std::string AtlasPath(AtlasType type);
    static void ResetForTests() { atlas.clear(); }

private:
    struct SpriteAtlasInfo
    {
        std::map<std::string, const engine::Sprite*> sprites;
    };
    static inline std::map<AtlasType, SpriteAtlasInfo> atlas;
};
