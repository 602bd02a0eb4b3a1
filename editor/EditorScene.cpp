/*
 * Keeps the edited map and a preview block on the editor screen and sends button clicks to the
 * scene's own handlers or to four helpers that share its public state. Awake wires everything
 * first, then opens the record left in EditorPlayScene::LastEditLevel or falls back to an empty
 * map. Both ways of making a map check the size, fit the grid node, place the new map under it and
 * swap the handle; a refused size or record leaves the old map in place. Picture import runs as a
 * routine that waits for the file read before it touches the map.
 */
#include "editor/EditorScene.h"

#include <algorithm>

#include "editor/EditorColorPanel.h"
#include "editor/EditorFiles.h"
#include "editor/EditorGroupPanel.h"
#include "editor/EditorPlayScene.h"
#include "editor/EditorTools.h"
#include "editor/ImageImport.h"
#include "editor/NumberInput.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "framework/CustomButton.h"
#include "framework/LocalizeTexts.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaMap.h"
#include "game/BrekkaUtils.h"
#include "game/TouchPlane.h"

using namespace engine;

namespace
{

// A function-local static is built at the first call, so it does not depend on the initialisation
// order of other globals.
Handle<EditorScene>& LiveScene()
{
    static Handle<EditorScene> live;
    return live;
}

} // namespace

EditorScene* EditorScene::Live()
{
    return LiveScene().Get();
}

// The helpers receive the scene while it is still under construction, so their constructors may
// keep the reference but not use its nodes; wiring waits for Awake.
EditorScene::EditorScene()
    : mNodes(this, "EditorScene"), mGroups(std::make_unique<EditorGroupPanel>(*this)),
      mColors(std::make_unique<EditorColorPanel>(*this)), mTools(std::make_unique<EditorTools>(*this)),
      mFiles(std::make_unique<EditorFiles>(*this))
{
}

// Defined here because destroying the unique_ptr members needs the complete helper types, which
// the header only forward-declares.
EditorScene::~EditorScene() = default;

void EditorScene::Awake()
{
    SceneBase::Awake();
    LiveScene() = this;
    BrekkaUtils::IsEditing = true;
    LocalizeTexts::Localize(GetGameObject());

    // The order matters: each row hides what it wires, and the preview block
    // is built between the recolour switch and the turn and retype switches.
    mGroups->WireGroupButtons();
    mTools->WireClearGrid();
    mTools->RegisterMapGridEvent();
    WireClick("SaveGridBtn", &EditorScene::RefreshMap);
    mGroups->WireActionLayers();
    mColors->WireColorLayer();
    WireClick("BlockSaveInfosBtn", &EditorScene::OnBlockSaveInfosBtn);
    mTools->WireColorModeButton();
    CreateShowBlock();
    mTools->WireTurnAndRetypeButtons();
    WireClick("SaveMapBtn", &EditorScene::OnSaveMapBtnClicked);
    WireClick("LoadMapBtn", &EditorScene::OnClickOpenMap);
    WireClick("PlayBtn", &EditorScene::OnClickPlay);
    WireClick("LoadImgBtn", &EditorScene::OnClickOpenPicture);
    mFiles->Wire();
    mColors->CreateSwatchRow();
    FitMapGrid();

    // The record used by the play-test is tried first, so returning from it restores the edited
    // map. No record, or one that is refused, gives the empty GridX by GridY map.
    bool opened = false;
    if (!EditorPlayScene::LastEditLevel.is_null())
    {
        std::string error;
        opened = CreateMapByJson(EditorPlayScene::LastEditLevel, &error);
    }
    if (!opened)
        CreateMap(GridX, GridY);
}

// A missing button costs only its own click: it is logged and the rest of the wiring goes on.
void EditorScene::WireClick(const char* node, void (EditorScene::*handler)())
{
    CustomButton* button = Find<CustomButton>(node);
    if (!button)
    {
        Log::Warning("editor: no button '{0}' to wire", node);
        return;
    }
    button->onClick.Subscribe(this, [this, handler] { (this->*handler)(); });
}

BrekkaMap* EditorScene::Map() const
{
    return mBrekkaMap.Get();
}

BrekkaBlock* EditorScene::ShowBlock() const
{
    return mShowBlock.Get();
}

// The old block and its handle go first, so ShowBlock() gives nullptr after an early return.
// SelectedType follows the dropdown even when nothing can be shown, and the new handle is stored
// only once the block is fully set up.
void EditorScene::CreateShowBlock()
{
    if (BrekkaBlock* old = mShowBlock.Get())
        DestroyImmediate(old->GetGameObject());
    mShowBlock = {};
    if (auto* stuffs = Find<Dropdown>("BlockStuffs"))
        SelectedType = stuffs->Value();
    GameObject* holder = Node("CurrentBlock");
    if (!holder)
        return;
    BrekkaBlock* block = BrekkaUtils::Create(SelectedType, holder->GetTransform());
    if (!block)
    {
        Log::Warning("editor: block kind {0} cannot be shown", SelectedType);
        return;
    }
    Transform* t = block->GetTransform();
    t->SetLocalScale({100, 100, 100});
    t->SetLocalPosition({0, 0, 0});
    block->IsEditorMode = true;
    block->SetMesh();
    block->SetBlockColor(SelectedColor);
    mShowBlock = block;
}

void EditorScene::OnBlockSaveInfosBtn()
{
    CreateShowBlock();
}

// A missing image, a missing sprite and a sprite of zero width all end at the fallback, so callers
// can rely on a size above zero.
float EditorScene::CellSize()
{
    if (auto* image = Find<Image>("mapGrid"))
        if (image->sprite && image->sprite->pixelRect.width > 0)
            return image->sprite->pixelRect.width;
    return kFallbackCell;
}

void EditorScene::FitMapGrid()
{
    GameObject* region = Node("mapRegion");
    GameObject* holder = Node("mapGridHolder");
    if (!region || !holder || !region->GetRectTransform() || !holder->GetRectTransform())
        return;
    const Vec2 area = region->GetRectTransform()->Size();
    const float side = holder->GetRectTransform()->Size().x;
    // The shorter side of the region decides, less a margin at both ends. A 1200 x 900 region
    // leaves 900 - 48 = 852, so a holder 1704 wide gets scale 0.5. A size not above zero keeps the
    // present scale.
    const float fit = std::min(area.x, area.y) - 2 * kGridMargin;
    if (side <= 0 || fit <= 0)
        return;
    const float s = fit / side;
    holder->GetTransform()->SetLocalScale({s, s, 1});
}

void EditorScene::PlaceMap(BrekkaMap* map, int w, int h, float cell)
{
    // Cell (x, y) is centred in column x and row y of a w x h grid of cells
    // around the grid node's pivot.
    Transform* t = map->GetTransform();
    // With 18 columns of 64 the first centre lies at 32 - 576 = -544 and the last at -544 + 17 *
    // 64 = 544, even about the pivot.
    t->SetLocalPosition({cell / 2 - float(w) * cell / 2, cell / 2 - float(h) * cell / 2, cell / 2 - 1});
    t->SetLocalRotation(Quat::Identity());
    t->SetLocalScale({cell, cell, cell});
}

bool EditorScene::CreateMap(int w, int h)
{
    // Checked before anything is changed, and before w is used as a divisor below.
    if (w < 1 || h < 1 || w > kMaxGrid || h > kMaxGrid)
    {
        Log::Warning("editor: a map of {0} x {1} cells is refused (1 to {2} per side)", w, h, kMaxGrid);
        return false;
    }
    GameObject* grid = Node("mapGrid");
    if (!grid || !grid->GetRectTransform())
    {
        Log::Error("editor: the screen has no grid 'mapGrid'");
        return false;
    }
    const float cell = CellSize();
    RectTransform* rt = grid->GetRectTransform();
    rt->SetSizeDelta({float(w) * cell, float(h) * cell});
    // The grid grows with the cell count and is scaled back by the same ratio, so its width on
    // screen stays that of GridX cells: 36 columns give 18 / 36 = 0.5.
    const float s = float(GridX) / float(w);
    rt->SetLocalScale({s, s, s});
    if (BrekkaMap* old = Map())
        Destroy(old->GetGameObject());
    BrekkaMap* map = BrekkaMap::Create(grid->GetTransform(), w, h, 0, 0, 0, this);
    PlaceMap(map, w, h, cell);
    mBrekkaMap = map;
    return true;
}

// The reason for a refusal goes to the log, and to error when the caller passed one. The old map
// is destroyed only after the last check has passed.
bool EditorScene::CreateMapByJson(const nlohmann::ordered_json& levelJd, std::string* error)
{
    GameObject* grid = Node("mapGrid");
    if (!grid || !grid->GetRectTransform())
    {
        if (error)
            *error = "the screen has no grid";
        Log::Error("editor: the screen has no grid 'mapGrid'");
        return false;
    }
    std::string why;
    // Refused before the build, which would write the property inputs.
    if (levelJd.is_object())
        for (const char* side : {"w", "h"})
            if (auto it = levelJd.find(side); it != levelJd.end() && it->is_number_integer() &&
                                              (it->get<int64_t>() < 1 || it->get<int64_t>() > kMaxGrid))
            {
                // A side of 0 or 129 stops here. A side that is absent or not an integer passes
                // this loop and is left to CreateByJson.
                why = Format("a map {0} of {1} cells is more than the editor holds (1 to {2})", side,
                             it->get<int64_t>(), kMaxGrid);
                Log::Warning("editor: {0}", why);
                if (error)
                    *error = why;
                return false;
            }
    // Built before the old map goes, so a record that does not load keeps
    // the map on screen.
    BrekkaMap* map = BrekkaMap::CreateByJson(grid->GetTransform(), levelJd, this, true, "editor", &why);
    if (!map)
    {
        Log::Warning("editor: the level record was not opened: {0}", why);
        if (error)
            *error = why;
        return false;
    }
    // The built map is measured again because the first check skips sides that are not integers. A
    // map refused here is destroyed at once, and mBrekkaMap still holds the old one.
    const int w = map->width();
    const int h = map->height();
    if (w < 1 || h < 1 || w > kMaxGrid || h > kMaxGrid)
    {
        DestroyImmediate(map->GetGameObject());
        why = Format("a map of {0} x {1} cells is more than the editor holds (1 to {2} per side)", w, h,
                     kMaxGrid);
        Log::Warning("editor: {0}", why);
        if (error)
            *error = why;
        return false;
    }
    if (BrekkaMap* old = Map())
        Destroy(old->GetGameObject());
    mBrekkaMap = map;
    // Only the width is shown, so pressing "SaveGridBtn" afterwards makes an empty square map of
    // that width.
    if (auto* input = Find<InputField>("GridCountInput"))
        input->SetText(FormatInt(w));
    const float cell = CellSize();
    RectTransform* rt = grid->GetRectTransform();
    rt->SetSizeDelta({float(w) * cell, float(h) * cell});
    // The whole reopened map fits the grid area, as a new one does.
    const float s = float(GridX) / float(std::max(w, h));
    // The longer side decides here: a 24 x 36 map gets 18 / 36 = 0.5, so its height fits too.
    rt->SetLocalScale({s, s, s});
    PlaceMap(map, w, h, cell);
    return true;
}

// Text that does not parse leaves the map alone, and CreateMap refuses numbers out of range. An
// accepted number drops the current map's blocks, even when the size is unchanged.
void EditorScene::RefreshMap()
{
    auto* input = Find<InputField>("GridCountInput");
    if (!input)
        return;
    std::optional<int32_t> n = ParseWholeInput(input->GetText());
    if (!n)
        return;
    CreateMap(*n, *n);
}

MapEditorInputs::Inputs EditorScene::MapPropertyInputs()
{
    return {Find<InputField>("BallCountInput"), Find<InputField>("LightInput"),
            Find<Dropdown>("BounceTypes")};
}

// Each input is read on its own, so one bad text does not stop the others from reaching the map.
void EditorScene::ReadMapProperties()
{
    BrekkaMap* map = Map();
    if (!map)
        return;
    if (auto* input = Find<InputField>("BallCountInput"))
    {
        if (std::optional<int32_t> v = ParseWholeInput(input->GetText()))
            map->BallCount = *v;
        else
            Log::Warning("editor: ball count '{0}' is not a whole number; {1} kept", input->GetText(),
                         map->BallCount);
    }
    if (auto* input = Find<InputField>("LightInput"))
    {
        if (std::optional<int32_t> v = ParseWholeInput(input->GetText()))
            map->LightGroup = *v;
        else
            Log::Warning("editor: light group '{0}' is not a whole number; {1} kept", input->GetText(),
                         map->LightGroup);
    }
    if (auto* bounce = Find<Dropdown>("BounceTypes"))
        map->BounceIndex = bounce->Value();
}

// The inputs are read first because typed values reach the map only through ReadMapProperties.
// Without a map the result is a JSON null, which callers can test with is_null().
nlohmann::ordered_json EditorScene::CurrentRecord()
{
    BrekkaMap* map = Map();
    if (!map)
        return nullptr;
    ReadMapProperties();
    return EditorFiles::RecordOf(*map);
}

Vec3 EditorScene::Screen2World(Vec2 screen)
{
    return TouchToWorld(Camera::Main(), screen, {screen.x, screen.y, kTouchDepth});
}

// This and the other one-line handlers exist because WireClick takes members of EditorScene, while
// the work is done in the file helper.
void EditorScene::OnSaveMapBtnClicked()
{
    mFiles->OnSaveMapBtnClicked();
}

void EditorScene::OnClickOpenMap()
{
    mFiles->OnClickOpenMap();
}

void EditorScene::OnClickOpenPicture()
{
    mFiles->OnClickOpenPicture();
}

// The path is taken by value because the routine outlives the call that starts it; a reference
// could dangle after the wait. The local request pointer likewise keeps the request alive while
// the routine is suspended.
engine::Routine EditorScene::GetFileImageInfo(std::string _url, PictureDone done)
{
    const std::shared_ptr<PictureFileRequest> request = PictureFileRequest::Start(_url);
    co_await engine::WaitFor(request->done);
    std::string message = request->error;
    std::optional<PictureCells> picture;
    if (message.empty())
        picture = DecodePicture(request->bytes, _url, &message);
    // ApplyPicture runs only when decoding gave a picture, and it can still fail with its own
    // message. The picture is therefore read below only when ok is true.
    const bool ok = picture && mColors->ApplyPicture(*picture, &message);
    if (ok)
    {
        message = Format("imported picture '{0}' ({1} x {2} pixels)", _url, picture->width, picture->height);
        Log::Info("editor: {0}", message);
    }
    else
        Log::Warning("editor: picture import failed: {0}", message);
    // Called last, for success and failure alike, so the callback sees the map in its final state.
    // An abandoned routine does not get this far.
    if (done)
        done(ok, message);
}

engine::RoutineId EditorScene::StartPictureImport(const std::string& path, PictureDone done)
{
    // The lambda holds its own copies of path and done, so the caller's arguments need not outlive
    // this call.
    return engine::Routines::Instance().Start(this, GetWatch(), [this, path, done = std::move(done)]() {
        return GetFileImageInfo(path, done);
    });
}

void EditorScene::OnClickPlay()
{
    mFiles->OnClickPlay();
}
