#pragma once

// The board of one level: the grid of blocks, the level's ball count, light
// group and reward type, the group layers that carry moving groups, and the
// breakable blocks that grow in when the level starts. Built from a level
// record in play mode (level and play-test scenes) or editor mode.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/LevelRecord.h"
#include "game/Point.h"

namespace engine
{
class Transform;
struct PointerEventData;
} // namespace engine

class BrekkaBlock;
class EditorParams;

class BrekkaMap : public engine::Component
{
public:
    static constexpr const char* kLightTemplate = "UI/Prefabs/GameScene/Light";
    static constexpr const char* kNailTemplate = "UI/Prefabs/GameScene/FixedBossNail";
    static constexpr const char* kEditGroupLayerTemplate = "UI/Prefabs/EditorScene/EditGroupLayer";
    static constexpr float kScaleInTime = 0.3f;
    static constexpr float kLightTurnTime = 5.0f;
    static constexpr float kLightFadeTime = 3.0f;

    // A new map under parent built from a level record. On a malformed record
    // nothing is left behind: the result is nullptr and `error` (when given)
    // holds the message, which names `source`, the key and the problem.
    static BrekkaMap* CreateByJson(engine::Transform* parent, const nlohmann::ordered_json& levelJd,
                                   engine::Component* es, bool isEditor, std::string_view source = "level",
                                   std::string* error = nullptr);
    // A new empty w x h map under parent (keeping its world placement) for the
    // editor scene es; built before es is recorded, so the build does not
    // write the editor's map-property inputs.
    static BrekkaMap* Create(engine::Transform* parent, int w, int h, int ballCount, int lightGroup,
                             int bounceIndex, engine::Component* es);
    // The text resource "Levels/" + levelName, in play mode.
    static BrekkaMap* CreateByLevelName(engine::Transform* parent, const std::string& levelName,
                                        engine::Component* es, std::string* error = nullptr);

    void Build(int w, int h, int ballCount, int lightGroup, int bounceIndex);
    // Builds the board of a record that has been read and checked.
    void Serialize(const LevelRecord& record, bool isEditor);
    // Reads and checks a record, then builds it; false (with the message) on a malformed record.
    bool Serialize(const nlohmann::ordered_json& levelJd, bool isEditor, std::string_view source,
                   std::string* error = nullptr);
    // The level record of the board, as compact text.
    std::string ToJson() const;
    LevelRecord ToRecord() const;

    BrekkaBlock* Replace(int x, int y, int type, const engine::Color& color, bool isEditor);
    BrekkaBlock* Replace(Point p, int type, const engine::Color& color, bool isEditor)
    {
        return Replace(p.x, p.y, type, color, isEditor);
    }
    BrekkaBlock* Replace(engine::Vec3 localPosition, int type, const engine::Color& color, bool isEditor)
    {
        return Replace(CalcGridPoint(localPosition), type, color, isEditor);
    }
    void Remove(int x, int y);
    void Remove(Point p) { Remove(p.x, p.y); }
    void Remove(engine::Vec3 localPosition) { Remove(CalcGridPoint(localPosition)); }
    BrekkaBlock* GetBlock(int x, int y) const;
    bool IsPointInMap(int x, int y) const { return x >= 0 && y >= 0 && x < mWidth && y < mHeight; }
    static Point CalcGridPoint(engine::Vec3 localPosition) { return Point(localPosition.x, localPosition.y); }

    engine::Component* AddBounce(int type);
    // Grows the breakable blocks in; `callback` runs once the last has grown,
    // then the light sweep starts. An empty list starts nothing.
    void BreakableBlocksScaleAction(std::function<void()> callback);
    void PlayGroupActions(bool isEditor);
    void PlayLightAction();

    engine::GameObject* CreateGroupLayer(const LevelGroup& jd, bool isEditor);
    engine::GameObject* CreateGroupLayer(const std::string& name);
    void AddBlockToOneGroup(BrekkaBlock* block, engine::Vec2 position);
    // One block left layer n; a layer whose count reaches 0 or less goes.
    void RefreshGroupLayers(int groupNumber);
    // Drops layers that have gone (destroyed by the hit rules) from the list;
    // a layer is destroyed only by the call that lowered its count.
    void RefreshGroupLayers();
    void AddGroupEvent(engine::GameObject* layer);
    void RefreshGroupLayer();

    // Editor pointer handlers of the group layers and their pivots.
    void OnTouchGroupPivotBegin(engine::PointerEventData& ped);
    void OnDragGroupPivot(engine::PointerEventData& ped);
    void OnTouchGroupPivotEnd(engine::PointerEventData& ped);
    void OnTouchSelectedGroupBegin(engine::PointerEventData& ped);
    void OnDragSelectedGroup(engine::PointerEventData& ped);
    void OnTouchSelectedGroupEnd(engine::PointerEventData& ped);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    // The live group layers, in creation order.
    std::vector<engine::GameObject*> LiveGroupLayers() const;
    engine::Component* EditorScene() const { return mEditorScene.Get(); }

    float GroupObjectOffset = -0.5f;
    engine::Color GroupSelectedColor{0, 0, 0, 0.1f};
    engine::Color GroupUnSelectedColor{0, 0, 0, 0};
    std::vector<engine::Handle<engine::GameObject>> GroupLayers;
    bool mIsSelectedOnePivot = false;
    engine::Vec2 PrePivotPos{0, 0};
    engine::Handle<engine::GameObject> SelectedGroup;
    engine::Handle<engine::GameObject> SelectedPivot;
    engine::Vec2 PreSelectedGroupPos{0, 0};
    std::vector<engine::Handle<BrekkaBlock>> NormalBlocks;
    int BallCount = 0;
    int LightGroup = 0;
    int BounceIndex = 0;

private:
    engine::Vec2 PointerInLayerParent(const engine::PointerEventData& ped) const;

    engine::Handle<engine::Component> mEditorScene;
    int mWidth = 0;
    int mHeight = 0;
    std::vector<std::vector<engine::Handle<BrekkaBlock>>> mBlockGrid;
};
