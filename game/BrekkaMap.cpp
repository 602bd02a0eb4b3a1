/*
 * Builds a board from a level record, holds its blocks in a grid of handles indexed by cell, and
 * turns the board back into a record. Loading by name or from JSON ends in Serialize(record),
 * which sizes the grid, makes the group layers and only then places blocks, since a block finds
 * its layer by name. Each layer's EditorParams::userTag counts its blocks: AddBlockToOneGroup
 * raises it and RefreshGroupLayers(int) lowers it, destroying an emptied layer. The pointer
 * handlers move the selected layer and its pivot in half-unit steps for the editor.
 */
#include "game/BrekkaMap.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/TweenShortcuts.h"
#include "framework/CustomButton.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaBounce.h"
#include "game/BrekkaUtils.h"
#include "game/EditorParams.h"
#include "game/GameManager.h"
#include "game/MapEditorInputs.h"
#include "game/TouchPlane.h"

using namespace engine;

namespace
{

constexpr const char* kPivotName = "Pivot";

// Checks first, so a template that is absent costs a warning and a nullptr; callers have to handle
// the null.
GameObject* InstantiateIfPresent(const char* path, Transform* parent)
{
    if (!Templates::IsTemplate(path))
    {
        Log::Warning("Board: no template '{0}'", path);
        return nullptr;
    }
    return Templates::Instantiate(path, parent);
}

// Rounds towards zero to a multiple of 0.5: 1.7 becomes 3.4, then 3, then 1.5, and -1.7 becomes
// -1.5.
float TruncateToHalf(float v)
{
    return std::trunc(v * 2.0f) / 2.0f;
}

} // namespace

BrekkaMap* BrekkaMap::CreateByJson(Transform* parent, const nlohmann::ordered_json& levelJd, Component* es,
                                   bool isEditor, std::string_view source, std::string* error)
{
    GameObject* go = GameObject::Create("BrekkaMap", parent);
    auto* map = go->AddComponent<BrekkaMap>();
    // Has to come before Serialize, because Build looks at mEditorScene to fill in the editor's
    // input fields.
    map->mEditorScene = es;
    if (!map->Serialize(levelJd, isEditor, source, error))
    {
        // Serialize has already logged the reason and filled in error, so only the empty board
        // object is left to remove.
        DestroyImmediate(go);
        return nullptr;
    }
    go->GetTransform()->SetLocalScale({1, 1, 1});
    return map;
}

// Makes an empty board: the grid is sized and the values are stored, but no block, layer or reward
// is placed, even when bounceIndex is above 0.
BrekkaMap* BrekkaMap::Create(Transform* parent, int w, int h, int ballCount, int lightGroup, int bounceIndex,
                             Component* es)
{
    GameObject* go = GameObject::Create("BrekkaMap");
    go->GetTransform()->SetParent(parent, true);
    auto* map = go->AddComponent<BrekkaMap>();
    map->Build(w, h, ballCount, lightGroup, bounceIndex);
    map->mEditorScene = es;
    return map;
}

BrekkaMap* BrekkaMap::CreateByLevelName(Transform* parent, const std::string& levelName, Component* es,
                                        std::string* error)
{
    const std::string path = "Levels/" + levelName;
    auto text = Resources::LoadText(path);
    if (!text)
    {
        const std::string message = Format("{0}: no such level file", path);
        Log::Error("{0}", message);
        if (error)
            *error = message;
        return nullptr;
    }
    // The last argument turns exceptions off, so malformed text comes back as a discarded value,
    // tested below, instead of throwing.
    nlohmann::ordered_json jd = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (jd.is_discarded())
    {
        const std::string message = Format("{0}: not JSON", path);
        Log::Error("{0}", message);
        if (error)
            *error = message;
        return nullptr;
    }
    return CreateByJson(parent, jd, es, false, path, error);
}

void BrekkaMap::Build(int w, int h, int ballCount, int lightGroup, int bounceIndex)
{
    NormalBlocks.clear();
    mWidth = w;
    mHeight = h;
    BallCount = ballCount;
    LightGroup = lightGroup;
    BounceIndex = bounceIndex;
    // A cross-cast: it succeeds only if the scene component also implements MapEditorInputs. With
    // a null or other scene the fields are left alone.
    if (auto* editor = dynamic_cast<MapEditorInputs*>(mEditorScene.Get()))
    {
        const MapEditorInputs::Inputs inputs = editor->MapPropertyInputs();
        if (inputs.ballCount)
            inputs.ballCount->SetText(FormatInt(BallCount));
        if (inputs.light)
            inputs.light->SetText(FormatInt(LightGroup));
        if (inputs.bounceTypes)
            inputs.bounceTypes->SetValue(BounceIndex);
    }
    // Indexed as [x][y], one column per x; a negative size counts as 0. Reassigning drops the old
    // handles but does not destroy the blocks they pointed to.
    mBlockGrid.assign(size_t(std::max(0, w)), std::vector<Handle<BrekkaBlock>>(size_t(std::max(0, h))));
}

bool BrekkaMap::Serialize(const nlohmann::ordered_json& levelJd, bool isEditor, std::string_view source,
                          std::string* error)
{
    // The whole record is checked before anything is built, so a bad file
    // leaves no half-built board.
    LevelReadResult read = LevelRecord::FromJson(levelJd, source);
    if (!read)
    {
        Log::Error("Board: {0}", read.error);
        if (error)
            *error = read.error;
        return false;
    }
    Serialize(*read.record, isEditor);
    return true;
}

void BrekkaMap::Serialize(const LevelRecord& record, bool isEditor)
{
    Build(record.w, record.h, record.ballCount, record.lightGourp, record.bounceType);
    // A reward level has nothing but its reward, so any groups and blocks in the record are passed
    // over.
    if (record.bounceType > 0)
    {
        AddBounce(record.bounceType);
        return;
    }
    // Layers come first: AddBlockToOneGroup looks them up by name and leaves a block on the board
    // if it finds none.
    for (const LevelGroup& g : record.groups)
        CreateGroupLayer(g, isEditor);

    // A cell named twice keeps its later block; only that one counts.
    std::vector<int> lastInCell(size_t(record.w) * size_t(record.h), -1);
    // Cells are numbered px * h + py, so with h = 10 the cell (2, 3) is slot 23. Later entries
    // overwrite earlier ones, leaving the index of the last block for each cell.
    for (size_t i = 0; i < record.blocks.size(); ++i)
        lastInCell[size_t(record.blocks[i].px) * size_t(record.h) + size_t(record.blocks[i].py)] = int(i);

    for (size_t i = 0; i < record.blocks.size(); ++i)
    {
        const LevelBlock& e = record.blocks[i];
        const Color color{e.cr, e.cg, e.cb, 1};
        BrekkaBlock* block = Replace(e.px, e.py, e.type, color, isEditor);
        if (!block)
            continue; // the record reader has refused kinds and cells that cannot be placed
        // If entries 4 and 9 name the same cell, the slot holds 9: entry 4 is placed but not
        // counted, and Replace removes it again when 9 arrives.
        if (block->IsNormal() && lastInCell[size_t(e.px) * size_t(record.h) + size_t(e.py)] == int(i))
            GameManager::getInstance().AddBlock();
        // Replace has just set the group to 0, and AddBlockToOneGroup below reads it, so the real
        // number must go in between.
        block->SetGroupIndex(e.groupIdx);
        block->SetMesh();
        block->SetBlockColor(color);
        block->GetTransform()->SetLocalEulerAngles({0, 0, e.rz});
        AddBlockToOneGroup(block, {e.locPx, e.locPy});
    }
    // Started only now, when the layers hold their blocks.
    PlayGroupActions(isEditor);
    // In play the light waits for the end of BreakableBlocksScaleAction; the editor has no
    // grow-in, so it starts here.
    if (isEditor)
        PlayLightAction();
}

// Takes the live state of the board, so blocks and layers that have been destroyed are left out.
LevelRecord BrekkaMap::ToRecord() const
{
    LevelRecord r;
    r.w = mWidth;
    r.h = mHeight;
    r.ballCount = BallCount;
    r.lightGourp = LightGroup;
    r.bounceType = BounceIndex;
    if (r.bounceType > 0)
        return r;
    // Goes column by column, so the blocks are written in order of x, then y, whatever order they
    // were loaded in.
    for (int x = 0; x < mWidth; ++x)
        for (int y = 0; y < mHeight; ++y)
            if (BrekkaBlock* b = GetBlock(x, y))
            {
                const auto j = b->ToJson();
                LevelBlock e;
                e.type = j["type"].get<int>();
                e.groupIdx = j["groupIdx"].get<int>();
                e.px = j["px"].get<int>();
                e.py = j["py"].get<int>();
                // Relative to the block's parent, which is the group layer for a grouped block;
                // loading hands the same pair back to ResetLocalPos.
                const Vec3 lp = b->GetTransform()->LocalPosition();
                e.locPx = lp.x;
                e.locPy = lp.y;
                // ToJson gives the angle as text; text that does not parse counts as 0.
                e.rz = ParseFloat(j["rz"].get<std::string>()).value_or(0.0f);
                const Color c = b->blockColor();
                e.cr = c.r;
                e.cg = c.g;
                e.cb = c.b;
                r.blocks.push_back(e);
            }
    for (GameObject* layer : LiveGroupLayers())
        if (auto* params = layer->GetComponent<EditorParams>())
            r.groups.push_back(params->ToJson());
    return r;
}

std::string BrekkaMap::ToJson() const
{
    return ToRecord().ToText();
}

// Puts a new block in a cell, removing the one already there. The old block goes before the new
// one is created, so if creation yields nothing the cell ends up empty. Outside the board nothing
// changes.
BrekkaBlock* BrekkaMap::Replace(int x, int y, int type, const Color& color, bool isEditor)
{
    if (!IsPointInMap(x, y))
        return nullptr;
    // Must run before Remove, while the old block can still be matched by its pointer; dead
    // handles are swept out on the way.
    if (BrekkaBlock* old = GetBlock(x, y))
    {
        // A replaced block no longer grows in with the others.
        std::erase_if(NormalBlocks, [old](const Handle<BrekkaBlock>& h) { return h.Get() == old || !h; });
    }
    Remove(x, y);
    BrekkaBlock* block = BrekkaUtils::Create(type, GetTransform());
    if (!block)
        return nullptr;
    Transform* t = block->GetTransform();
    t->SetLocalScale({1, 1, 1});
    t->SetLocalPosition({float(x), float(y), 0});
    block->TruePos = {float(x), float(y)};
    block->SetMesh();
    block->IsEditorMode = isEditor;
    block->SetBlockColor(color);
    block->SetGroupIndex(0);
    mBlockGrid[size_t(x)][size_t(y)] = block;
    // In play, blocks that can be broken, glass included, start at scale 0 and stay invisible
    // until BreakableBlocksScaleAction grows them. Unbreakable ones show at full size from the
    // start.
    if (!isEditor && !block->IsUnbreakable())
    {
        NormalBlocks.emplace_back(block);
        t->SetLocalScale({0, 0, 0});
    }
    return block;
}

void BrekkaMap::Remove(int x, int y)
{
    BrekkaBlock* block = GetBlock(x, y);
    if (!block)
        return;
    // Read before the destroy, as the block cannot be asked afterwards.
    const int group = block->GroupIndex();
    // The grid entry is not cleared by hand: it is a handle, and GetBlock gives null for it once
    // the object is gone.
    DestroyImmediate(block->GetGameObject());
    if (group > 0)
        RefreshGroupLayers(group);
}

// Gives nullptr both for a point off the board and for an empty cell, so callers need one test
// only.
BrekkaBlock* BrekkaMap::GetBlock(int x, int y) const
{
    if (!IsPointInMap(x, y) || size_t(x) >= mBlockGrid.size())
        return nullptr;
    return mBlockGrid[size_t(x)][size_t(y)].Get();
}

Component* BrekkaMap::AddBounce(int type)
{
    // The nail carries the reward's rope.
    RegisterBounceKinds();
    // If the nail's template is missing, nail is null and the reward is still created, just
    // without rope or joint body.
    GameObject* nail = InstantiateIfPresent(kNailTemplate, GetTransform());
    return BrekkaBounce::Create(type, GetTransform(), nail);
}

// Grows the waiting blocks to full size together, then runs callback and starts the light. With no
// block to grow it returns at once and callback is not run.
void BrekkaMap::BreakableBlocksScaleAction(std::function<void()> callback)
{
    // Blocks destroyed before the scale-in have nothing left to grow.
    std::erase_if(NormalBlocks, [](const Handle<BrekkaBlock>& h) { return !h; });
    if (NormalBlocks.empty())
        return;
    struct Counter
    {
        size_t done = 0;
        size_t target = 0;
        std::function<void()> callback;
    };
    // Shared by the kill handlers of all the tweens, so it lives until the last one is released.
    // The target is fixed before the first tween starts, so an early kill cannot look like the
    // last.
    auto counter = std::make_shared<Counter>();
    counter->target = NormalBlocks.size();
    counter->callback = std::move(callback);
    Handle<BrekkaMap> self = this;
    for (const Handle<BrekkaBlock>& h : NormalBlocks)
    {
        // Counted on kill too, so a block that goes while growing does not
        // hold back the callback.
        tweens::Scale(h->GetTransform(), Vec3{1, 1, 1}, kScaleInTime)
            .SetEase(Ease::OutSine)
            .OnKill(
                [counter, self]
                {
                    // With three blocks the first two kills stop here and the third goes on, so
                    // callback runs once.
                    if (++counter->done != counter->target)
                        return;
                    if (counter->callback)
                        counter->callback();
                    // Looked up after callback has run, since callback may have destroyed the
                    // board.
                    if (BrekkaMap* map = self.Get())
                        map->PlayLightAction();
                });
    }
}

void BrekkaMap::PlayGroupActions(bool isEditor)
{
    for (GameObject* layer : LiveGroupLayers())
        if (auto* params = layer->GetComponent<EditorParams>())
            params->PlayActions(isEditor);
}

// Puts a light in the layer named after LightGroup, spins it once and fades it out. Without such a
// layer nothing happens.
void BrekkaMap::PlayLightAction()
{
    const std::string name = LevelGroup::NameFor(LightGroup);
    for (GameObject* layer : LiveGroupLayers())
    {
        if (layer->Name() != name)
            continue;
        GameObject* light = InstantiateIfPresent(kLightTemplate, layer->GetTransform());
        if (!light)
            return;
        // -360 degrees is the same orientation as 0, so FastBeyond360 is needed to get a full
        // turn.
        tweens::Rotate(light->GetTransform(), {0, 0, -360}, kLightTurnTime, RotateMode::FastBeyond360)
            .SetEase(Ease::Linear);
        if (auto* renderer = light->GetComponent<MeshRenderer>())
            if (Material* m = renderer->GetMaterial(0))
            {
                const Color c = m->GetColor("_TintColor");
                // Only alpha changes; the tint keeps its red, green and blue. The lambdas hold the
                // material by plain pointer, so the link must end the tween when the light goes.
                Tween::To<Color>([m] { return m->GetColor("_TintColor"); },
                                 [m](const Color& v) { m->SetColor("_TintColor", v); },
                                 Color(c.r, c.g, c.b, 0), kLightFadeTime)
                    .SetEase(Ease::OutQuad)
                    .SetTarget(light->GetTransform())
                    .SetLink(light->GetWatch());
            }
    }
}

// Returns a separate list, so callers can loop over it while GroupLayers itself changes.
std::vector<GameObject*> BrekkaMap::LiveGroupLayers() const
{
    std::vector<GameObject*> out;
    for (const auto& h : GroupLayers)
        if (GameObject* g = h.Get())
            out.push_back(g);
    return out;
}

GameObject* BrekkaMap::CreateGroupLayer(const LevelGroup& jd, bool isEditor)
{
    GameObject* layer = nullptr;
    // The editor needs a layer that can be selected and dragged, with image, pointer relay and
    // pivot; in play a plain object with its EditorParams is enough.
    if (isEditor)
    {
        layer = CreateGroupLayer(jd.name);
        layer->GetComponent<EditorParams>()->Serialize(jd);
    }
    else
    {
        layer = GameObject::Create(jd.name);
        layer->AddComponent<EditorParams>()->Serialize(jd);
        layer->GetTransform()->SetParent(GetTransform(), false);
        layer->GetTransform()->SetLocalPosition({0, 0, 0});
        layer->GetTransform()->SetLocalRotation(Quat::Identity());
        layer->GetTransform()->SetLocalScale({1, 1, 1});
    }
    // The editor's overload has already listed its layer, so this adds only the one made for play.
    const bool listed = std::any_of(GroupLayers.begin(), GroupLayers.end(),
                                    [layer](const Handle<GameObject>& h) { return h.Get() == layer; });
    if (!listed)
        GroupLayers.emplace_back(layer);
    // Reset after Serialize so the count starts at 0; each AddBlockToOneGroup then adds one.
    layer->GetComponent<EditorParams>()->userTag = 0;
    return layer;
}

GameObject* BrekkaMap::CreateGroupLayer(const std::string& name)
{
    GameObject* layer = nullptr;
    if (Templates::IsTemplate(kEditGroupLayerTemplate))
        layer = Templates::Instantiate(kEditGroupLayerTemplate, GetTransform());
    if (!layer)
    {
        // The editor's layer template carries exactly these parts.
        layer = GameObject::CreateUI(name, GetTransform());
        layer->AddComponent<Image>();
        layer->AddComponent<EditorParams>();
        layer->AddComponent<UGUIEvent>();
        GameObject* pivot = GameObject::CreateUI(kPivotName, layer->GetTransform());
        pivot->AddComponent<Image>();
        pivot->AddComponent<UGUIEvent>();
    }
    layer->SetName(name);
    RectTransform* rt = layer->GetRectTransform();
    auto* params = layer->GetComponent<EditorParams>();
    if (rt)
    {
        // Pivot (0, 0) with the board's size makes the layer cover the whole board from its lower
        // left corner, shifted by GroupObjectOffset.
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({float(mWidth), float(mHeight)});
        rt->SetLocalScale({1, 1, 1});
        rt->SetLocalPosition({GroupObjectOffset, GroupObjectOffset, 0});
        if (params)
        {
            // Start and end points all take the layer's own position, so a new layer has no
            // distance to travel until they are edited.
            const Vec2 p = rt->AnchoredPosition();
            params->MOStartPos = p;
            params->MOEndPos = p;
            params->MCStartPos = p;
            params->MCEndPos = p;
        }
    }
    if (auto* image = layer->GetComponent<Image>())
    {
        image->SetColor(GroupUnSelectedColor);
        // Keeps a new layer, which spans the whole board, from catching the pointer.
        image->raycastTarget = false;
    }
    if (Transform* pt = layer->GetTransform()->Find(kPivotName))
    {
        GameObject* pivot = pt->GetGameObject();
        // Turns the pivot fraction into board units: the (0, 0) set above gives the corner, while
        // 0.5 on a board 8 wide would give 4.
        const Vec2 piv = rt ? rt->Pivot() : Vec2{0, 0};
        pt->SetLocalPosition({piv.x * float(mWidth), piv.y * float(mHeight), -2});
        if (auto* relay = pivot->GetComponent<UGUIEvent>())
        {
            relay->onPointerDown.Subscribe(this, [this](PointerEventData& e) { OnTouchGroupPivotBegin(e); });
            relay->onDrag.Subscribe(this, [this](PointerEventData& e) { OnDragGroupPivot(e); });
            relay->onPointerUp.Subscribe(this, [this](PointerEventData& e) { OnTouchGroupPivotEnd(e); });
        }
        pivot->SetActive(false);
    }
    if (params)
        params->userTag = 0;
    const bool listed = std::any_of(GroupLayers.begin(), GroupLayers.end(),
                                    [layer](const Handle<GameObject>& h) { return h.Get() == layer; });
    if (!listed)
    {
        AddGroupEvent(layer);
        GroupLayers.emplace_back(layer);
    }
    return layer;
}

void BrekkaMap::AddGroupEvent(GameObject* layer)
{
    if (auto* relay = layer->GetComponent<UGUIEvent>())
    {
        relay->onPointerDown.Subscribe(this, [this](PointerEventData& e) { OnTouchSelectedGroupBegin(e); });
        relay->onDrag.Subscribe(this, [this](PointerEventData& e) { OnDragSelectedGroup(e); });
        relay->onPointerUp.Subscribe(this, [this](PointerEventData& e) { OnTouchSelectedGroupEnd(e); });
    }
}

// Moves a block into its group's layer and counts it there. A group of 0 or less, or one without a
// layer, leaves the block a child of the board.
void BrekkaMap::AddBlockToOneGroup(BrekkaBlock* block, Vec2 position)
{
    if (!block || block->GroupIndex() <= 0)
        return;
    const std::string name = LevelGroup::NameFor(block->GroupIndex());
    for (GameObject* layer : LiveGroupLayers())
    {
        if (layer->Name() != name)
            continue;
        block->GetTransform()->SetParent(layer->GetTransform(), false);
        if (auto* params = layer->GetComponent<EditorParams>())
            ++params->userTag;
        // Comes after the change of parent, because position is meant relative to the layer.
        block->ResetLocalPos(position);
        return;
    }
}

// Takes one block off a layer's count, so call it once per block removed. A count of 2 drops to 1
// and the layer stays; 1 drops to 0 and the layer is unlisted and destroyed.
void BrekkaMap::RefreshGroupLayers(int groupNumber)
{
    Transform* found = nullptr;
    const std::string name = LevelGroup::NameFor(groupNumber);
    for (int i = 0; i < GetTransform()->ChildCount(); ++i)
        if (Transform* c = GetTransform()->GetChild(i); c->GetGameObject()->Name() == name)
        {
            found = c;
            break;
        }
    if (!found)
        return;
    auto* params = found->GetGameObject()->GetComponent<EditorParams>();
    if (!params)
        return;
    --params->userTag;
    // Only the layer just lowered can have emptied; an untouched empty layer
    // (still being filled by a load, or new in the editor) stays.
    if (params->userTag > 0)
        return;
    GameObject* layer = found->GetGameObject();
    std::erase_if(GroupLayers, [layer](const Handle<GameObject>& h) { return h.Get() == layer || !h; });
    DestroyImmediate(layer);
}

void BrekkaMap::RefreshGroupLayers()
{
    std::erase_if(GroupLayers, [](const Handle<GameObject>& h) { return !h; });
}

// Applies a finished pivot drag to the layer without moving its blocks on screen. It needs a
// selected layer, a selected pivot and a drag begun by OnTouchGroupPivotBegin.
void BrekkaMap::RefreshGroupLayer()
{
    GameObject* layer = SelectedGroup.Get();
    GameObject* pivot = SelectedPivot.Get();
    if (!layer || !pivot || !mIsSelectedOnePivot)
        return;
    RectTransform* rt = layer->GetRectTransform();
    RectTransform* pt = pivot->GetRectTransform();
    if (!rt || !pt)
        return;
    // Say the pivot went 2.5 to the right on a board 10 wide: the layer moves by 2.5, its pivot
    // fraction rises by 0.25, and each block shifts back by 2.5 to stay where it was.
    const Vec2 d = pt->AnchoredPosition() - PrePivotPos;
    rt->SetAnchoredPosition(rt->AnchoredPosition() + d);
    rt->SetPivot(rt->Pivot() + Vec2{d.x / float(mWidth), d.y / float(mHeight)});
    Transform* lt = layer->GetTransform();
    for (int i = 0; i < lt->ChildCount(); ++i)
    {
        Transform* c = lt->GetChild(i);
        // The pivot marker is what was dragged, so it keeps its new place.
        if (c->GetGameObject()->Name() == kPivotName)
            continue;
        c->SetLocalPosition(c->LocalPosition() - Vec3{d.x, d.y, 0});
    }
    // Cleared so that a second release cannot apply the same shift again.
    mIsSelectedOnePivot = false;
}

// Uses the parent's space, not the layer's own, so the reading does not change as the layer itself
// moves. Gives (0, 0) when there is no camera, selection or parent.
Vec2 BrekkaMap::PointerInLayerParent(const PointerEventData& ped) const
{
    Camera* cam = Camera::Main();
    GameObject* layer = SelectedGroup.Get();
    if (!cam || !layer || !layer->GetTransform()->Parent())
        return {0, 0};
    const Vec3 world = TouchToWorld(cam, ped.position);
    return layer->GetTransform()->Parent()->InverseTransformPoint(world).XY();
}

void BrekkaMap::OnTouchGroupPivotBegin(PointerEventData& ped)
{
    if (ped.button != PointerButton::Left)
        return;
    GameObject* pivot = SelectedPivot.Get();
    if (!pivot || !pivot->GetRectTransform())
        return;
    // Both values are needed by RefreshGroupLayer on release: the flag lets it run, and the
    // position is what it measures the drag from.
    mIsSelectedOnePivot = true;
    PrePivotPos = pivot->GetRectTransform()->AnchoredPosition();
    Log::Info("1---{0}", Format("({0}, {1})", FormatDecimal(PrePivotPos.x), FormatDecimal(PrePivotPos.y)));
}

void BrekkaMap::OnDragGroupPivot(PointerEventData& ped)
{
    if (ped.button != PointerButton::Left)
        return;
    GameObject* pivot = SelectedPivot.Get();
    Camera* cam = Camera::Main();
    if (!pivot || !cam || !pivot->GetTransform()->Parent())
        return;
    const Vec3 world = TouchToWorld(cam, ped.position);
    const Vec3 local = pivot->GetTransform()->Parent()->InverseTransformPoint(world);
    // Snaps the marker to half units while dragging; the layer itself is not touched until
    // release.
    pivot->GetTransform()->SetLocalPosition({TruncateToHalf(local.x), TruncateToHalf(local.y), -2});
}

void BrekkaMap::OnTouchGroupPivotEnd(PointerEventData& ped)
{
    if (ped.button != PointerButton::Left)
        return;
    RefreshGroupLayer();
}

void BrekkaMap::OnTouchSelectedGroupBegin(PointerEventData& ped)
{
    if (ped.button != PointerButton::Left)
        return;
    PreSelectedGroupPos = PointerInLayerParent(ped);
}

void BrekkaMap::OnDragSelectedGroup(PointerEventData& ped)
{
    if (ped.button != PointerButton::Left)
        return;
    GameObject* layer = SelectedGroup.Get();
    if (!layer || !layer->GetRectTransform())
        return;
    const Vec2 d = PointerInLayerParent(ped) - PreSelectedGroupPos;
    // Moves under half a unit on both axes are left to build up, since the reference point is not
    // advanced.
    if (std::fabs(d.x) < 0.5f && std::fabs(d.y) < 0.5f)
        return;
    // A drag of (1.3, 0.2) doubles to (2.6, 0.4), floors to (2, 0) and gives a step of (1, 0).
    // Floor rounds down for negatives too, so -0.6 gives -1.
    const Vec2 step{std::floor(2 * d.x) * 0.5f, std::floor(2 * d.y) * 0.5f};
    // Advances by the step taken, not to the pointer, so the rest, 0.3 in that example, carries
    // over to the next event.
    PreSelectedGroupPos = PreSelectedGroupPos + step;
    RectTransform* rt = layer->GetRectTransform();
    rt->SetAnchoredPosition(rt->AnchoredPosition() + step);
}

// Nothing is left to do on release, because OnDragSelectedGroup has already moved the layer step
// by step.
void BrekkaMap::OnTouchSelectedGroupEnd(PointerEventData&) {}
