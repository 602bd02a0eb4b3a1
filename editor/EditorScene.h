#pragma once

// EditorScene: the script of the level editor's screen. It owns the map being
// edited, the preview block and the swatch row; the right-hand group panel,
// the colour picker, the grid tools and the file buttons are helpers it owns
// and wires at creation.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "framework/NodeCache.h"
#include "framework/SceneBase.h"
#include "game/MapEditorInputs.h"

namespace engine
{
class Transform;
}

class BrekkaMap;
class BrekkaBlock;
class EditorGroupPanel;
class EditorColorPanel;
class EditorTools;
class EditorFiles;

class EditorScene : public SceneBase, public MapEditorInputs
{
public:
    static constexpr const char* kSceneName = "EditorScene";
    static constexpr const char* kTemplatePath = "Scenes/EditorScene";
    static constexpr const char* kEditGroupLayerTemplate = "UI/Prefabs/EditorScene/EditGroupLayer";
    // Side of a new map at start, and the map width that fills the grid area.
    static constexpr int kDefaultGrid = 18;
    // Grid counts outside 1..kMaxGrid are refused (the map is kept).
    static constexpr int kMaxGrid = 128;
    // Cell size used when the grid sprite is missing.
    static constexpr float kFallbackCell = 64.0f;
    // Canvas units between the grid and the edges of the map area.
    static constexpr float kGridMargin = 24.0f;

    // The scene script of the live editor screen, or nullptr.
    static EditorScene* Live();

    EditorScene();
    ~EditorScene() override;

    void Awake() override;

    // Cached lookup of a node anywhere below the scene object, by name.
    engine::GameObject* Node(const std::string& name) { return mNodes.Node(name); }
    template <typename T> T* Find(const std::string& name) { return mNodes.Get<T>(name); }

    BrekkaMap* Map() const;
    BrekkaBlock* ShowBlock() const;

    EditorGroupPanel& Groups() { return *mGroups; }
    EditorColorPanel& Colors() { return *mColors; }
    EditorTools& Tools() { return *mTools; }
    EditorFiles& Files() { return *mFiles; }

    // --- maps ---

    // Rebuilds the preview block under "CurrentBlock" and takes the kind of
    // "BlockStuffs" as SelectedType.
    void CreateShowBlock();
    void OnBlockSaveInfosBtn();
    // Replaces the map by a new empty w x h map; false (map kept) for sizes
    // outside 1..kMaxGrid.
    bool CreateMap(int w, int h);
    // Replaces the map by one read from a level record; false (map kept, the
    // reason logged and stored in error) for a malformed record.
    bool CreateMapByJson(const nlohmann::ordered_json& levelJd, std::string* error = nullptr);
    bool OpenMap(const nlohmann::ordered_json& levelJd, std::string* error = nullptr)
    {
        return CreateMapByJson(levelJd, error);
    }
    // "SaveGridBtn": a new n x n map, n typed in "GridCountInput".
    void RefreshMap();
    // Reads "BallCountInput", "LightInput" and "BounceTypes" back into the map
    // (a text that is not a whole number keeps the map's value).
    void ReadMapProperties();
    // The three inputs a map built for this scene fills.
    Inputs MapPropertyInputs() override;
    // The current map's level record, with the property inputs read back.
    nlohmann::ordered_json CurrentRecord();

    // The cell size: the width of the "mapGrid" sprite in its texture.
    float CellSize();
    // The main camera's world point for a screen point, on the touch plane.
    static engine::Vec3 Screen2World(engine::Vec2 screen);

    // --- file buttons ---

    void OnSaveMapBtnClicked();
    void OnClickOpenMap();
    void OnClickOpenPicture();

    // --- picture import ---

    using PictureDone = std::function<void(bool ok, const std::string& message)>;
    // The import of the picture file at _url (a file-system path): the first
    // resume starts reading the file and waits on the request; the next one,
    // once the read has completed, decodes the picture and remakes the map
    // from it (EditorColorPanel::ApplyPicture). A failed read or decode
    // changes nothing. done (optional) gets the outcome and a message.
    engine::Routine GetFileImageInfo(std::string _url, PictureDone done = {});
    // Runs GetFileImageInfo on this scene; it is abandoned when the scene goes.
    engine::RoutineId StartPictureImport(const std::string& path, PictureDone done = {});
    void OnClickPlay();

    // Shared editing state (read and written by the tools, the group panel
    // and the colour picker).
    bool IsSettingGroup = false;
    int GridX = kDefaultGrid;
    int GridY = kDefaultGrid;
    engine::Handle<engine::GameObject> mEditGroup;
    engine::Handle<engine::GameObject> mEditActionBtn;
    int SelectedType = 0;
    engine::Color SelectedColor{1, 1, 1, 1};
    bool IsRotateBlock = false;
    bool IsChangeBlock = false;
    bool IsChangeBlockColor = false;

private:
    void WireClick(const char* node, void (EditorScene::*handler)());
    void PlaceMap(BrekkaMap* map, int w, int h, float cell);
    // Scales the grid's holder so the square grid fills the map area, whose
    // size follows the screen's shape.
    void FitMapGrid();

    NodeCache mNodes;
    std::unique_ptr<EditorGroupPanel> mGroups;
    std::unique_ptr<EditorColorPanel> mColors;
    std::unique_ptr<EditorTools> mTools;
    std::unique_ptr<EditorFiles> mFiles;
    engine::Handle<BrekkaMap> mBrekkaMap;
    engine::Handle<BrekkaBlock> mShowBlock;
};
