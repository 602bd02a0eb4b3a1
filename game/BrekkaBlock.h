#pragma once

// The block family: one component per block on a board. Every block object
// carries a mesh filter, a mesh renderer, a kinematic 2D body and the
// collider of its kind, and is tagged "Block". The kind table (mesh name,
// material, collider) is BlockKindTable.

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Tween.h"
#include "game/BlockKindTable.h"

namespace engine
{
class Mesh;
class Material;
class MeshFilter;
class MeshRenderer;
class Rigidbody2D;
class Collider2D;
class Transform;
} // namespace engine

class BrekkaBlock : public engine::Component
{
public:
    enum class Type : int
    {
        cubeNormal = 0,
        cubeGlass = 1,
        cubeUnbreak = 2,
        triangleNormal = 3,
        triangleGlass = 4,
        triangleUnbreak = 5,
        sharpNormal = 6,
        sharpGlass = 7,
        sharpUnbreak = 8,
        ballNormal = 9,
        ballGlass = 10,
        ballUnbreak = 11,
        tnt = 12,
        rhombNormal = 13,
        rhombGlass = 14,
        rhombUnbreak = 15,
        diamond = 16,
    };

    // The polygon corners of a kind, with the kind's factor applied.
    static std::vector<engine::Vec2> PolygonCorners(const BlockKindInfo& kind);

    // A new object under parent with the component T; its creation step runs at once.
    template <typename T> static T* Create(engine::Transform* parent)
    {
        engine::GameObject* go = engine::GameObject::Create("Block", parent);
        T* block = go->AddComponent<T>();
        // Inside a scene or template build, Awake waits for the whole tree;
        // a block is placed and coloured at once, so it is set up now.
        block->EnsureCreated();
        return block;
    }

    void Awake() final { EnsureCreated(); }
    void EnsureCreated()
    {
        if (mCreated)
            return;
        mCreated = true;
        OnCreate();
    }

    virtual Type type() const = 0;
    int typeNumber() const { return int(type()); }
    // The family tests: each family class answers for its kinds. The diamond
    // is of the normal family but not one of the level's normal blocks.
    virtual bool IsNormal() const { return false; }
    virtual bool IsGlass() const { return false; }
    virtual bool IsUnbreakable() const { return false; }
    virtual bool IsTNT() const { return false; }
    // The block has been knocked loose: its body is dynamic.
    bool IsLoose() const;

    // Gives the block its kind's mesh.
    virtual void SetMesh();
    // Shows the group number on the block (editor maps).
    virtual void ShowGroupLabel();
    // The block entry of the level file.
    virtual nlohmann::ordered_json ToJson() const;
    // Blocks are read by the map; kept for the per-block entry form.
    virtual void Serialize(const nlohmann::json& jd);
    virtual void ResetLocalPos(engine::Vec2 pos);

    int GroupIndex() const { return mGroupIndex; }
    void SetGroupIndex(int index);
    const std::string& meshName() const { return mMeshName; }
    void SetMeshName(const std::string& name);
    engine::MeshFilter* meshFilter() const { return mMeshFilter; }
    engine::MeshRenderer* meshRenderer() const { return mMeshRenderer; }
    engine::Color blockColor() const { return mRenderColor; }
    void SetBlockColor(const engine::Color& color);
    engine::GameObject* GroupLabel() const { return mGroupIndexText.Get(); }

    // Leaves the group layer the block is in (its count drops; an emptied
    // layer goes), keeping the block's world pose; a block outside a layer
    // only forgets its group number.
    void LeaveGroup();

    // The falling flash of a knocked-loose block, once per block.
    void ChangerColor();
    void CheckToBottom();
    bool IsChangeColor() const { return mIsChangeColor; }

    // Shared caches: one mesh per name, one material per kind.
    static std::shared_ptr<engine::Material> GetBlockMaterial(int type);
    static std::shared_ptr<const engine::Mesh> GetBlockMesh(const std::string& name);

    float BlockForceRatio = 0;
    engine::Rigidbody2D* BlockRigidBody = nullptr;
    bool IsJustShow = false;
    bool IsEditorMode = false;
    engine::Vec2 TruePos{0, 0};

    // Duration of the flash tint tweens and the period of its bottom check.
    static constexpr float kFlashTime = 1.0f;
    static constexpr float kBottomCheckPeriod = 0.05f;

protected:
    // The creation step: the base sets up rendering and the body, a family
    // adds its part, a kind sets its collider after its parent's step.
    virtual void OnCreate();
    void SetBoxCollider(float side);
    void SetCircleCollider(float radius);
    void SetPolygonCollider(std::vector<engine::Vec2> corners);
    // The collider of the kind table.
    void SetKindCollider();
    bool mColliderIsTrigger = false;

    // A particle effect of the rules at a world point under parent, tinted
    // when color is given, removed after kEffectLifetime.
    static constexpr float kEffectLifetime = 1.0f;
    static void SpawnEffect(const char* path, engine::Transform* parent, engine::Vec3 worldPos,
                            const engine::Color* color);

private:
    static std::map<int, std::shared_ptr<engine::Material>> sBlockMaterial;
    static std::map<std::string, std::shared_ptr<const engine::Mesh>> sBlockMesh;

    engine::Handle<engine::GameObject> mGroupIndexText;
    int mGroupIndex = 0;
    std::string mMeshName;
    engine::MeshFilter* mMeshFilter = nullptr;
    engine::MeshRenderer* mMeshRenderer = nullptr;
    engine::Color mRenderColor{0, 0, 0, 0};
    bool mIsChangeColor = false;
    bool mCreated = false;
    engine::Tween mBottomCheck;
};

// The concrete kinds: each is its kind number; its creation step is its
// family's followed by the kind table's collider. The families and their
// kinds are in BrekkaNormal.h, BrekkaGlass.h, BrekkaUnbreak.h and BrekkaTNT.h.
template <typename Family, BrekkaBlock::Type K> class BrekkaKind : public Family
{
public:
    BrekkaBlock::Type type() const override { return K; }

protected:
    void OnCreate() override
    {
        Family::OnCreate();
        this->SetKindCollider();
    }
};
