/*
 * Gives a block its mesh, material, collider and kinematic body from the kind table, and handles
 * its colour, group label, JSON entry and knock flash. Meshes and materials come from resources
 * when present and are otherwise generated here; both are cached and shared between blocks, so a
 * block's colour goes onto its own mesh copy. OnCreate has to run first because it finds the mesh
 * filter, and the mesh name has to be set before the colour. When a block is knocked, ChangerColor
 * moves its colour into the material tint and starts a repeating check that brings it back below
 * the board.
 */
#include "game/BrekkaBlock.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/core/TweenManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "framework/VornUtils.h"
#include "game/EditorParams.h"
#include "game/GameManager.h"
#include "game/LevelRecord.h"

using namespace engine;

namespace
{

using S = BlockColliderShape;
using T = BrekkaBlock::Type;

// Material resources whose built-in look differs from the plain block's.
constexpr const char* kGlass = "Entities/Materials/Glass";
constexpr const char* kBasic = "Entities/Materials/Basic";
constexpr const char* kTNT = "Entities/Materials/TNT";
constexpr const char* kJewel = "Entities/Materials/Jewel";

// Corners within a unit cell centred on the origin: "T" is a right-angled triangle, "S" a triangle
// with its tip at the top centre, "R" a square standing on a corner. Other names give no corners.
std::vector<Vec2> Outline(std::string_view name)
{
    if (name == "T")
        return {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}};
    if (name == "S")
        return {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.0f, 0.5f}};
    if (name == "R")
        return {{-0.5f, 0.0f}, {0.0f, -0.5f}, {0.5f, 0.0f}, {0.0f, 0.5f}};
    return {};
}

// --- generated block meshes -------------------------------------------------
// A block is its outline extruded towards the camera (which looks along +z)
// with a bevel round the front face, so the lit faces read as a solid piece.

constexpr float kFrontZ = -0.3f;
constexpr float kBackZ = 0.3f;

// Collects flat faces into one mesh. Each face adds its own vertices instead of sharing them with
// its neighbours, so edges between faces can stay sharp under lighting.
struct MeshBuilder
{
    Mesh mesh;

    // A flat polygon; its winding is chosen so that its normal faces `outward`.
    void Face(const std::vector<Vec3>& corners, const Vec3& outward)
    {
        const int base = int(mesh.positions.size());
        for (const Vec3& c : corners)
            mesh.positions.push_back(c);
        // Fans the polygon out from its first corner, which suits convex shapes: four corners give
        // the triangles 0-1-2 and 0-2-3. Fewer than three corners give none.
        for (size_t i = 1; i + 1 < corners.size(); ++i)
        {
            int a = base, b = base + int(i), c = base + int(i) + 1;
            // A normal pointing against outward means the winding is reversed, and swapping two
            // indices turns the triangle round.
            const Vec3 n = Vec3::Cross(corners[i] - corners[0], corners[i + 1] - corners[0]);
            if (Vec3::Dot(n, outward) < 0)
                std::swap(b, c);
            mesh.indices.insert(mesh.indices.end(), {a, b, c});
        }
    }
};

// Outline in counter-clockwise order; `inset` is the bevel width, `bulge`
// raises the middle of the front face (the jewel's facets).
std::shared_ptr<Mesh> Extrude(std::vector<Vec2> outline, float inset, float bevelDepth, float bulge = 0)
{
    Vec2 centre{0, 0};
    for (const Vec2& p : outline)
        centre = centre + p;
    // The plain average of the corners, so the outline must not be empty.
    centre = centre * (1.0f / float(outline.size()));
    // Counter-clockwise in x-right, y-up.
    float area = 0;
    // Sums twice the signed area, positive for counter-clockwise order. The "T" outline gives 0.5
    // + 0.5 + 0 = 1 and is kept as it is. The side normals further down rely on this order.
    for (size_t i = 0; i < outline.size(); ++i)
    {
        const Vec2& a = outline[i];
        const Vec2& b = outline[(i + 1) % outline.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0)
        std::reverse(outline.begin(), outline.end());

    std::vector<Vec2> inner;
    for (const Vec2& p : outline)
    {
        const Vec2 d = p - centre;
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        // Moves each corner towards the centre by inset. A unit square's corner lies 0.707 from
        // the centre, so an inset of 0.1 gives k of about 0.859 and the corner lands at 0.429. The
        // clamp stops a corner closer than inset from crossing to the far side.
        const float k = len > 0 ? std::max(0.0f, 1.0f - inset / len) : 0.0f;
        inner.push_back(centre + d * k);
    }

    MeshBuilder mb;
    const size_t n = outline.size();
    // Smaller z is nearer the camera, so the bevel runs back from the front face: a depth of 0.12
    // ends it at -0.18.
    const float zBevel = kFrontZ + bevelDepth;
    // Front.
    if (bulge > 0)
    {
        // The apex stands out in front of the face; a bulge of 0.12 puts it at z -0.42, with one
        // triangle per edge falling away from it.
        const Vec3 apex{centre.x, centre.y, kFrontZ - bulge};
        for (size_t i = 0; i < n; ++i)
        {
            const Vec3 a{inner[i], kFrontZ}, b{inner[(i + 1) % n], kFrontZ};
            Vec3 mid = (a + b) * 0.5f;
            Vec3 out{mid.x - centre.x, mid.y - centre.y, -1.5f};
            mb.Face({apex, a, b}, out);
        }
    }
    else
    {
        std::vector<Vec3> front;
        for (const Vec2& p : inner)
            front.push_back({p, kFrontZ});
        mb.Face(front, {0, 0, -1});
    }
    // Bevel and sides, one flat quad per edge.
    for (size_t i = 0; i < n; ++i)
    {
        const size_t j = (i + 1) % n;
        const Vec2 e = outline[j] - outline[i];
        const Vec3 sideOut{e.y, -e.x, 0}; // right of a counter-clockwise edge
        // Adding a z part as long as the edge tilts the outward direction halfway towards the
        // camera, which is enough to pick the winding of the slanted quad.
        mb.Face({{inner[i], kFrontZ}, {inner[j], kFrontZ}, {outline[j], zBevel}, {outline[i], zBevel}},
                sideOut + Vec3{0, 0, -std::sqrt(e.x * e.x + e.y * e.y)});
        mb.Face({{outline[i], zBevel}, {outline[j], zBevel}, {outline[j], kBackZ}, {outline[i], kBackZ}},
                sideOut);
    }
    auto mesh = std::make_shared<Mesh>(std::move(mb.mesh));
    mesh->SetColor(Color::White());
    return mesh;
}

std::vector<Vec2> Circle(float radius, int segments)
{
    std::vector<Vec2> out;
    for (int i = 0; i < segments; ++i)
    {
        // Steps counter-clockwise from the +x axis over a full turn without repeating the first
        // point; 8 segments put a corner every 45 degrees.
        const float a = 6.2831853f * float(i) / float(segments);
        out.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return out;
}

std::vector<Vec2> Scaled(std::vector<Vec2> pts, float k)
{
    for (Vec2& p : pts)
        p = p * k;
    return pts;
}

// The built-in mesh of a block mesh name; null for an unknown name.
std::shared_ptr<Mesh> BuiltInMesh(const std::string& name)
{
    const BlockKindInfo* kind = BlockKindOfMesh(name);
    if (!kind)
        return nullptr;
    // Kinds using the basic material get a narrower, shallower bevel than the rest. The material
    // decides this, not the kind number.
    const bool unbreak = std::string_view(kind->material) == kBasic;
    const float inset = unbreak ? 0.06f : 0.1f;
    const float bevel = unbreak ? 0.06f : 0.12f;
    switch (kind->shape)
    {
    case S::Box:
    {
        const float h = kind->size * 0.5f;
        return Extrude({{-h, -h}, {h, -h}, {h, h}, {-h, h}}, inset, bevel);
    }
    case S::Circle:
        // The diamond has eight sides and a raised front so that its facets show; other round
        // kinds use 24 sides and a flat front.
        if (kind->type == int(T::diamond))
            return Extrude(Circle(kind->size, 8), 0.15f, 0.1f, 0.12f);
        return Extrude(Circle(kind->size, 24), inset, bevel);
    case S::Polygon:
        // Polygon kinds take four fifths of the inset, 0.08 instead of 0.1. The corners come from
        // the same outline and size as the collider's.
        return Extrude(Scaled(Outline(kind->outline), kind->size), inset * 0.8f, bevel);
    }
    return nullptr;
}

// The built-in material of a block material resource.
std::shared_ptr<Material> BuiltInMaterial(const std::string& path)
{
    // Starts opaque, lit and untinted. Glass is the one path that switches to alpha blending; TNT
    // and jewel change the tint alone, and any other path keeps the plain look.
    auto m = std::make_shared<Material>(path);
    m->lit = true;
    m->blend = BlendMode::None;
    m->SetColor("_MainTint", Color::White());
    if (path == kGlass)
    {
        m->blend = BlendMode::Alpha;
        m->SetColor("_MainTint", Color(0.85f, 0.95f, 1.0f, 0.55f));
    }
    else if (path == kTNT)
        m->SetColor("_MainTint", Color(1.0f, 0.45f, 0.35f, 1));
    else if (path == kJewel)
        m->SetColor("_MainTint", Color(0.75f, 1.0f, 1.0f, 1));
    return m;
}

} // namespace

// Caches shared by all blocks, materials by kind number and meshes by name. Entries are filled on
// first use.
std::map<int, std::shared_ptr<Material>> BrekkaBlock::sBlockMaterial;
std::map<std::string, std::shared_ptr<const Mesh>> BrekkaBlock::sBlockMesh;

std::vector<Vec2> BrekkaBlock::PolygonCorners(const BlockKindInfo& kind)
{
    return Scaled(Outline(kind.outline), kind.size);
}

bool BrekkaBlock::IsLoose() const
{
    return BlockRigidBody && BlockRigidBody->BodyType() == RigidbodyType2D::Dynamic;
}

void BrekkaBlock::OnCreate()
{
    GameObject* go = GetGameObject();
    mMeshFilter = go->GetComponent<MeshFilter>();
    if (!mMeshFilter)
        mMeshFilter = go->AddComponent<MeshFilter>();
    mMeshRenderer = go->GetComponent<MeshRenderer>();
    if (!mMeshRenderer)
        mMeshRenderer = go->AddComponent<MeshRenderer>();
    // An unknown kind has no material, and the renderer then keeps what it had.
    if (auto material = GetBlockMaterial(typeNumber()))
        mMeshRenderer->SetSharedMaterial(material);
    // The collision rules recognise a block by this tag.
    go->SetTag("Block");
    BlockRigidBody = go->GetComponent<Rigidbody2D>();
    if (!BlockRigidBody)
        BlockRigidBody = go->AddComponent<Rigidbody2D>();
    // Kinematic holds the block on the board against gravity and impacts. Switching to Dynamic is
    // what marks it as loose, which IsLoose tests.
    BlockRigidBody->SetBodyType(RigidbodyType2D::Kinematic);
}

// Adds a new collider on each call without removing an earlier one, and reads mColliderIsTrigger
// at that moment, so the flag has to be set beforehand. The circle and polygon versions work the
// same way.
void BrekkaBlock::SetBoxCollider(float side)
{
    auto* c = GetGameObject()->AddComponent<BoxCollider2D>();
    c->SetSize({side, side});
    c->SetIsTrigger(mColliderIsTrigger);
}

void BrekkaBlock::SetCircleCollider(float radius)
{
    auto* c = GetGameObject()->AddComponent<CircleCollider2D>();
    c->SetRadius(radius);
    c->SetIsTrigger(mColliderIsTrigger);
}

void BrekkaBlock::SetPolygonCollider(std::vector<Vec2> corners)
{
    auto* c = GetGameObject()->AddComponent<PolygonCollider2D>();
    c->SetPoints(std::move(corners));
    c->SetIsTrigger(mColliderIsTrigger);
}

void BrekkaBlock::SetKindCollider()
{
    // The table entry is dereferenced without a test, so typeNumber() must be within 0..16.
    // SetMesh has the same requirement.
    const BlockKindInfo& k = *BlockKind(typeNumber());
    switch (k.shape)
    {
    case S::Box:
        SetBoxCollider(k.size);
        break;
    case S::Circle:
        SetCircleCollider(k.size);
        break;
    case S::Polygon:
        SetPolygonCollider(PolygonCorners(k));
        break;
    }
}

void BrekkaBlock::SetMesh()
{
    SetMeshName(BlockKind(typeNumber())->meshName);
}

void BrekkaBlock::SetMeshName(const std::string& name)
{
    // The name is kept even without a mesh filter, because ToJson writes it and SetBlockColor
    // looks the mesh up by it. Assigning the shared mesh here drops a colour set earlier, so the
    // colour has to follow the mesh.
    mMeshName = name;
    if (mMeshFilter)
        mMeshFilter->sharedMesh = GetBlockMesh(name);
}

void BrekkaBlock::SetBlockColor(const Color& color)
{
    // Stored before the early returns: ToJson and the knock flash read this value even when no
    // mesh could be coloured.
    mRenderColor = color;
    if (!mMeshFilter)
        return;
    // Each block colours its own copy; the cached mesh stays white.
    std::shared_ptr<const Mesh> base = GetBlockMesh(mMeshName);
    if (!base)
        return;
    auto own = std::make_shared<Mesh>(*base);
    own->SetColor(color);
    mMeshFilter->sharedMesh = std::move(own);
}

void BrekkaBlock::SetGroupIndex(int index)
{
    mGroupIndex = index;
    if (IsEditorMode)
        ShowGroupLabel();
}

namespace
{
// Side of the group label's text box in pixels; it spans one cell.
constexpr float kLabelPixels = 96.0f;
} // namespace

void BrekkaBlock::ShowGroupLabel()
{
    // The label is built on first use; later calls just replace its text.
    if (!mGroupIndexText)
    {
        GameObject* label = GameObject::CreateUI("GroupIndex", GetTransform());
        label->GetTransform()->SetLocalPosition({0, 0, 0});
        label->GetTransform()->SetLocalScale({0.5f, 0.5f, 0.5f});
        // The text is laid out in pixels and scaled down to the block, so it
        // stays sharp at half a cell; it never takes the pointer from the grid.
        GameObject* glyphs = GameObject::CreateUI("GroupIndexText", label->GetTransform());
        glyphs->GetRectTransform()->SetSizeDelta({kLabelPixels, kLabelPixels});
        // The parent's scale of 0.5 turns this into 0.5 in front of the block's centre, ahead of
        // the generated front face at -0.3.
        glyphs->GetTransform()->SetLocalPosition({0, 0, -1.0f});
        // 96 pixels times 2 / 96 is 2 units, and the parent's 0.5 brings that to one cell. The 48
        // pixel font is therefore half a cell high.
        glyphs->GetTransform()->SetLocalScale(Vec3{1, 1, 1} * (2.0f / kLabelPixels));
        auto* text = glyphs->AddComponent<engine::Text>();
        text->alignment = TextAnchor::MiddleCenter;
        text->fontSize = int(kLabelPixels / 2);
        text->bold = true;
        text->raycastTarget = false;
        text->color = Color{0.231f, 0.165f, 0.361f, 1.0f};
        mGroupIndexText = label;
    }
    if (auto* text = mGroupIndexText->GetComponentInChildren<engine::Text>(true))
        text->SetText(FormatInt(mGroupIndex));
}

nlohmann::ordered_json BrekkaBlock::ToJson() const
{
    Transform* t = GetTransform();
    const Vec3 lp = t->LocalPosition();
    const float rz = NormalizedAngle(t->LocalEulerAngles().z);
    // The ordered type keeps the keys in the order they are added, so entries are written with a
    // stable layout.
    nlohmann::ordered_json jd;
    jd["type"] = typeNumber();
    jd["groupIdx"] = mGroupIndex;
    jd["mesh"] = mMeshName;
    // The conversion to int cuts off any fraction towards zero.
    jd["px"] = int(TruePos.x);
    jd["py"] = int(TruePos.y);
    jd["locPx"] = FormatDecimal(lp.x);
    jd["locPy"] = FormatDecimal(lp.y);
    jd["rz"] = FormatDecimal(rz);
    jd["cr"] = FormatDecimal(mRenderColor.r);
    jd["cg"] = FormatDecimal(mRenderColor.g);
    jd["cb"] = FormatDecimal(mRenderColor.b);
    return jd;
}

void BrekkaBlock::Serialize(const nlohmann::json& jd)
{
    // The map reads block entries through the level record; this reads the
    // display parts of one entry for callers holding a single entry.
    auto num = [&](const char* key)
    {
        // A missing key throws. Values may be text or plain numbers, and text that does not parse
        // counts as 0.
        const auto& v = jd.at(key);
        return v.is_string() ? ParseFloat(v.get<std::string>()).value_or(0.0f) : v.get<float>();
    };
    SetGroupIndex(jd.at("groupIdx").get<int>());
    TruePos = {float(jd.at("px").get<int>()), float(jd.at("py").get<int>())};
    // Alpha is not part of the entry and is set to 1. The mesh name has to be in place already for
    // the colour to reach a mesh; type and local position are not read here.
    SetBlockColor({num("cr"), num("cg"), num("cb"), 1});
    GetTransform()->SetLocalEulerAngles({0, 0, num("rz")});
}

void BrekkaBlock::ResetLocalPos(Vec2 pos)
{
    GetTransform()->SetLocalPosition({pos.x, pos.y, 0});
}

std::shared_ptr<Material> BrekkaBlock::GetBlockMaterial(int type)
{
    const BlockKindInfo* kind = BlockKind(type);
    if (!kind)
        return nullptr;
    // Indexing creates a missing entry, so unknown kinds are turned away above and never enter the
    // cache.
    auto& entry = sBlockMaterial[type];
    if (!entry)
        entry = Resources::Exists(kind->material) ? LoadMaterial(kind->material)
                                                  : BuiltInMaterial(kind->material);
    return entry;
}

std::shared_ptr<const Mesh> BrekkaBlock::GetBlockMesh(const std::string& name)
{
    auto& entry = sBlockMesh[name];
    if (!entry)
    {
        const std::string path = "Entities/Models/" + name;
        if (Resources::Exists(path))
            entry = LoadMesh(path);
        // Covers both an absent resource and one that failed to load. A name that is unknown here
        // as well stays null, and the lookup is tried again on the next call.
        if (!entry)
            entry = BuiltInMesh(name);
    }
    return entry;
}

void BrekkaBlock::LeaveGroup()
{
    if (GroupIndex() <= 0)
        return;
    // In editor mode this also refreshes the label. The index is cleared even when the parent
    // turns out not to be a group layer.
    SetGroupIndex(0);
    Transform* layer = GetTransform()->Parent();
    // Only a real group layer is left; a block elsewhere stays where it is.
    EditorParams* params = layer ? layer->GetGameObject()->GetComponent<EditorParams>() : nullptr;
    if (!params)
        return;
    // Has to come before the Destroy below, which would take the block along if it were still a
    // child of the layer.
    GetTransform()->SetParent(layer->Parent(), true);
    --params->userTag;
    if (params->userTag <= 0)
        Destroy(layer->GetGameObject());
}

void BrekkaBlock::SpawnEffect(const char* path, Transform* parent, Vec3 worldPos, const Color* color)
{
    GameObject* fx = nullptr;
    try
    {
        fx = VornUtils::Instantiate(path, parent);
    }
    catch (const std::exception& e)
    {
        Log::Warning("Blocks: no effect {0}: {1}", path, e.what());
        return;
    }
    if (!fx)
        return;
    fx->GetTransform()->SetPosition(worldPos);
    if (color)
        for (auto* ps : fx->GetComponentsInChildren<ParticleSystem>(true))
            ps->emitter.settings.startColor = *color;
    // The effect may vanish together with its parent before the time is up, so the callback checks
    // the handle instead of keeping the pointer.
    Handle<GameObject> h = fx;
    Sequence s = Sequence::Create();
    s.AppendInterval(kEffectLifetime);
    s.AppendCallback(
        [h]
        {
            if (GameObject* g = h.Get())
                Destroy(g);
        });
    s.SetId(static_cast<const void*>(fx));
}

void BrekkaBlock::ChangerColor()
{
    if (mIsChangeColor || IsJustShow)
        return;
    // Set once and not reset here, so repeated drops of one block neither restart the flash nor
    // add a second bottom check.
    mIsChangeColor = true;
    GameManager::getInstance().TapticImpact();
    // The colour moves from the mesh to the tint: with a white mesh and the tint at mRenderColor,
    // fading the tint to white makes the block flash white.
    if (Mesh* mesh = mMeshFilter ? mMeshFilter->GetMesh() : nullptr)
        mesh->SetColor(Color::White());
    Material* material = mMeshRenderer ? mMeshRenderer->GetMaterial(0) : nullptr;
    if (material)
    {
        material->SetColor("_MainTint", mRenderColor);
        Tween::To<Color>([material] { return material->GetColor("_MainTint"); },
                         [material](const Color& c) { material->SetColor("_MainTint", c); }, Color::White(),
                         kFlashTime)
            .SetEase(Ease::OutQuad)
            .SetTarget(material)
            .SetLink(GetWatch());
    }
    // Loops without limit until CheckToBottom kills it; the link ends it if the block goes first.
    mBottomCheck = Tween::Delay(kBottomCheckPeriod)
                       .SetLoops(-1)
                       .SetTarget(this)
                       .SetLink(GetWatch())
                       .OnStepComplete([this] { CheckToBottom(); });
}

void BrekkaBlock::CheckToBottom()
{
    // The height is measured in the parent's space, so for a block that has left its group it is
    // relative to the node above the old layer.
    if (GetTransform()->LocalPosition().y >= 0)
        return;
    // Stopping the repeating check first means the colour is brought back once, not again on each
    // later period.
    mBottomCheck.Kill();
    Material* material = mMeshRenderer ? mMeshRenderer->GetMaterial(0) : nullptr;
    if (!material)
        return;
    // Ends a flash still running on this material, found by the target set in ChangerColor.
    // Otherwise two tweens would write the same tint, one towards white and one back to the
    // block's colour.
    TweenManager::Instance().Kill(static_cast<const void*>(material));
    Tween::To<Color>([material] { return material->GetColor("_MainTint"); },
                     [material](const Color& c) { material->SetColor("_MainTint", c); }, mRenderColor,
                     kFlashTime)
        .SetEase(Ease::OutQuad)
        .SetTarget(material)
        .SetLink(GetWatch());
}
