/*
 * Checks blocks created one by one under a bare root, without a level around them. A table with a
 * row for each kind number drives the main test, which compares class, flags, collider, layer,
 * material and mesh. The other tests cover unknown numbers, block colours, the falling flash, the
 * group label and the saved entry. A new block has no mesh until SetMesh is called, so tests that
 * read vertex colours call it first.
 */
#include <cmath>

#include "BoardFixture.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaGlass.h"
#include "game/BrekkaNormal.h"
#include "game/BrekkaTNT.h"
#include "game/BrekkaUnbreak.h"
#include "game/BrekkaUtils.h"

using namespace engine;

namespace
{

// Decides which class and which Is... flag a kind must show. Diamond answers no to all four flags
// although it is built on BrekkaNormal.
enum class Family
{
    Normal,
    Glass,
    Unbreak,
    TNT,
    Diamond
};

struct KindCase
{
    int type;
    Family family;
    // The name expected once SetMesh has run.
    const char* mesh;
    const char* shape; // "box", "circle", "T", "S", "R"
    // Edge length for a box, radius for a circle, and for the polygons the factor applied to the
    // corners of a unit shape.
    float size;
};

// Each shape takes three numbers in a row, as normal, glass and unbreakable: 0 to 2 box, 3 to 5 T,
// 6 to 8 S, 9 to 11 circle, 13 to 15 R. TNT at 12 and the diamond at 16 stand alone. Kinds 1 and
// 14 share a mesh name, so the name doesn't identify a kind.
const KindCase kCases[] = {
    {0, Family::Normal, "Obstruct_Block", "box", 0.95f},
    {1, Family::Glass, "GlassFilletblock", "box", 0.95f},
    {2, Family::Unbreak, "Fillet block", "box", 1.0f},
    {3, Family::Normal, "Obstruct_Triangle2", "T", 0.95f},
    {4, Family::Glass, "GlassTriangle", "T", 0.95f},
    {5, Family::Unbreak, "Triangle", "T", 1.0f},
    {6, Family::Normal, "Obstruct_Triangle1", "S", 0.95f},
    {7, Family::Glass, "GlassTriangle1", "S", 0.95f},
    {8, Family::Unbreak, "Triangle1", "S", 1.0f},
    {9, Family::Normal, "Obstruct_Circular", "circle", 0.499995f},
    {10, Family::Glass, "GlassCircular", "circle", 0.475f},
    {11, Family::Unbreak, "circular", "circle", 0.5f},
    {12, Family::TNT, "TNT", "box", 0.95f},
    {13, Family::Normal, "Obstruct_Rhombus", "R", 0.95f},
    {14, Family::Glass, "GlassFilletblock", "R", 1.0f},
    {15, Family::Unbreak, "Rhombus", "R", 1.0f},
    {16, Family::Diamond, "Jewel", "circle", 0.475f},
};

// The order matters, because the test compares corner by corner. T with 0.95 starts at (-0.475,
// -0.475). Whatever isn't T or S gets the four corners of R, so boxes and circles mustn't be
// passed in.
std::vector<Vec2> Corners(const std::string& shape, float k)
{
    std::vector<Vec2> c;
    if (shape == "T")
        c = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}};
    else if (shape == "S")
        c = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.0f, 0.5f}};
    else
        c = {{-0.5f, 0.0f}, {0.0f, -0.5f}, {0.5f, 0.0f}, {0.0f, 0.5f}};
    for (Vec2& p : c)
        p = p * k;
    return c;
}

} // namespace

TEST_F(BoardTest, EveryKindHasItsClassColliderLayerTagAndMesh)
{
    const int glassLayer = Layers::NameToLayer("Glass");
    for (const KindCase& k : kCases)
    {
        SCOPED_TRACE(k.type);
        BrekkaBlock* b = BrekkaUtils::Create(k.type, mRoot->GetTransform());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->typeNumber(), k.type);
        EXPECT_EQ(b->IsNormal(), k.family == Family::Normal);
        EXPECT_EQ(b->IsGlass(), k.family == Family::Glass);
        EXPECT_EQ(b->IsUnbreakable(), k.family == Family::Unbreak);
        EXPECT_EQ(b->IsTNT(), k.family == Family::TNT);
        // The diamond is a BrekkaNormal by class while IsNormal says no, so the cast and the flag
        // can't stand in for each other.
        EXPECT_EQ(dynamic_cast<BrekkaNormal*>(b) != nullptr,
                  k.family == Family::Normal || k.family == Family::Diamond);
        EXPECT_EQ(dynamic_cast<BrekkaGlass*>(b) != nullptr, k.family == Family::Glass);
        EXPECT_EQ(dynamic_cast<BrekkaUnbreak*>(b) != nullptr, k.family == Family::Unbreak);

        GameObject* go = b->GetGameObject();
        EXPECT_EQ(go->Tag(), "Block");
        EXPECT_EQ(go->Layer(), k.family == Family::Glass ? glassLayer : 0);
        ASSERT_NE(b->BlockRigidBody, nullptr);
        // A new block rests in place; it has to be made dynamic before it can fall.
        EXPECT_TRUE(b->BlockRigidBody->IsKinematic());
        EXPECT_NE(b->meshFilter(), nullptr);
        ASSERT_NE(b->meshRenderer(), nullptr);
        EXPECT_EQ(b->meshRenderer()->SharedMaterial(), BrekkaBlock::GetBlockMaterial(k.type));

        auto colliders = go->GetComponents<Collider2D>();
        ASSERT_EQ(colliders.size(), 1u);
        // Glass is the one family whose collider is a trigger; the others are solid.
        EXPECT_EQ(colliders[0]->IsTrigger(), k.family == Family::Glass);
        const std::string shape = k.shape;
        if (shape == "box")
        {
            // The cast checks the collider's shape and gives access to its size in one step.
            auto* box = dynamic_cast<BoxCollider2D*>(colliders[0]);
            ASSERT_NE(box, nullptr);
            EXPECT_FLOAT_EQ(box->Size().x, k.size);
            EXPECT_FLOAT_EQ(box->Size().y, k.size);
        }
        else if (shape == "circle")
        {
            auto* circle = dynamic_cast<CircleCollider2D*>(colliders[0]);
            ASSERT_NE(circle, nullptr);
            EXPECT_FLOAT_EQ(circle->Radius(), k.size);
        }
        else
        {
            auto* poly = dynamic_cast<PolygonCollider2D*>(colliders[0]);
            ASSERT_NE(poly, nullptr);
            const auto want = Corners(shape, k.size);
            ASSERT_EQ(poly->Points().size(), want.size());
            for (size_t i = 0; i < want.size(); ++i)
            {
                EXPECT_FLOAT_EQ(poly->Points()[i].x, want[i].x);
                EXPECT_FLOAT_EQ(poly->Points()[i].y, want[i].y);
            }
        }

        EXPECT_EQ(b->meshName(), "");
        b->SetMesh();
        EXPECT_EQ(b->meshName(), k.mesh);
        ASSERT_NE(b->meshFilter()->sharedMesh, nullptr);
        EXPECT_GT(b->meshFilter()->sharedMesh->TriangleCount(), 0u);
    }
}

// Tries the numbers just outside the range on both sides and one far off.
TEST_F(BoardTest, OnlyKindNumbersZeroToSixteenMakeBlocks)
{
    for (int type : {-1, 17, 100})
    {
        EXPECT_EQ(BrekkaUtils::Create(type, mRoot->GetTransform()), nullptr) << type;
        EXPECT_EQ(BrekkaBlock::GetBlockMaterial(type), nullptr) << type;
    }
    // A refused number must not leave a half-built object under the root.
    EXPECT_EQ(mRoot->Children().size(), 0u);
}

TEST_F(BoardTest, ColouringOneBlockLeavesTheOthersAndTheCacheWhite)
{
    BrekkaBlock* a = BrekkaUtils::Create(0, mRoot->GetTransform());
    BrekkaBlock* b = BrekkaUtils::Create(0, mRoot->GetTransform());
    a->SetMesh();
    b->SetMesh();
    // Colouring b first makes sharing visible: on a common mesh, the red given to a afterwards
    // would overwrite b's green.
    b->SetBlockColor(Color(0, 1, 0, 1));
    a->SetBlockColor(Color(1, 0, 0, 1));
    // Setting the mesh again and colouring again (as a load does) keeps the colour.
    a->SetMesh();
    a->SetBlockColor(Color(1, 0, 0, 1));

    // Reads the colour of the first vertex as a sample for the whole mesh.
    auto colorOf = [](BrekkaBlock* blk) { return blk->meshFilter()->sharedMesh->colors.at(0); };
    EXPECT_EQ(colorOf(a).r, 1.0f);
    EXPECT_EQ(colorOf(a).g, 0.0f);
    EXPECT_EQ(colorOf(b).g, 1.0f);
    EXPECT_EQ(colorOf(b).r, 0.0f);
    // The cached mesh must be a separate object that still has red and green at 1, or blocks made
    // later would start out tinted.
    const auto cached = BrekkaBlock::GetBlockMesh("Obstruct_Block");
    EXPECT_NE(cached, a->meshFilter()->sharedMesh);
    EXPECT_EQ(cached->colors.at(0).g, 1.0f);
    EXPECT_EQ(cached->colors.at(0).r, 1.0f);
}

TEST_F(BoardTest, FallingFlashRunsOnceAndNeverOnDisplayOnlyBlocks)
{
    BrekkaBlock* b = BrekkaUtils::Create(0, mRoot->GetTransform());
    b->SetMesh();
    b->SetBlockColor(Color(0.2f, 0.4f, 0.6f, 1));
    b->GetTransform()->SetLocalPosition({0, 3, 0});
    b->ChangerColor();
    ASSERT_TRUE(b->IsChangeColor());
    Material* m = b->meshRenderer()->GetMaterial(0);
    // Starting the flash moves the colour from the mesh to the material: the tint now holds the
    // 0.2 and the vertices are white, so the colour isn't applied twice.
    EXPECT_FLOAT_EQ(m->GetColor("_MainTint").r, 0.2f);
    EXPECT_EQ(b->meshFilter()->sharedMesh->colors.at(0).r, 1.0f);

    // Long enough for the tint's red to climb from 0.2 to 1.
    Advance(1.05f);
    EXPECT_NEAR(m->GetColor("_MainTint").r, 1.0f, 1e-4f);
    // A second knock does not restart it.
    b->ChangerColor();
    // A restarted flash would have pulled the tint back towards 0.2 by now.
    Advance(0.1f);
    EXPECT_NEAR(m->GetColor("_MainTint").r, 1.0f, 1e-4f);
    // Below the bottom row the tint goes back to the block colour.
    b->GetTransform()->SetLocalPosition({0, -1, 0});
    Advance(1.2f);
    EXPECT_NEAR(m->GetColor("_MainTint").r, 0.2f, 1e-3f);

    BrekkaBlock* shown = BrekkaUtils::Create(0, mRoot->GetTransform());
    // Has to be set before the knock, which then must leave the block unchanged.
    shown->IsJustShow = true;
    shown->ChangerColor();
    EXPECT_FALSE(shown->IsChangeColor());
}

TEST_F(BoardTest, GroupLabelOnlyInEditorMode)
{
    BrekkaBlock* play = BrekkaUtils::Create(0, mRoot->GetTransform());
    play->SetGroupIndex(3);
    EXPECT_EQ(play->GroupLabel(), nullptr);

    BrekkaBlock* edit = BrekkaUtils::Create(0, mRoot->GetTransform());
    // Set before the group index, because SetGroupIndex is the call that makes the label. Index 0
    // gets a label as well.
    edit->IsEditorMode = true;
    edit->SetGroupIndex(0);
    ASSERT_NE(edit->GroupLabel(), nullptr);
    auto* text = edit->GroupLabel()->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(text, nullptr);
    // Keeps the label from catching pointer events meant for what lies beneath it.
    EXPECT_FALSE(text->raycastTarget);
    EXPECT_EQ(text->GetText(), "0");
    // The text object found earlier shows the new number, so the label is updated in place and not
    // rebuilt.
    edit->SetGroupIndex(4);
    EXPECT_EQ(text->GetText(), "4");
    EXPECT_FLOAT_EQ(edit->GroupLabel()->GetTransform()->LocalScale().x, 0.5f);
}

// Compares the whole text, so key order and number format are fixed along with the values. The
// cell is written as plain numbers, while position, rotation and colour are written as strings.
TEST_F(BoardTest, BlockEntryKeysInWriterOrder)
{
    BrekkaBlock* b = BrekkaUtils::Create(13, mRoot->GetTransform());
    b->SetMesh();
    // Red needs seven digits, which shows that the written text doesn't round it; whole values
    // such as 1 come out without a decimal point.
    b->SetBlockColor(Color(0.7490165f, 0.5f, 1, 1));
    b->TruePos = {3, 4};
    b->ResetLocalPos({-1.5f, 2});
    // Saved as 270, since the angle is brought into the range from 0 to 360: -90 + 360.
    b->GetTransform()->SetLocalEulerAngles({0, 0, -90});
    EXPECT_EQ(b->ToJson().dump(),
              R"({"type":13,"groupIdx":0,"mesh":"Obstruct_Rhombus","px":3,"py":4,"locPx":"-1.5","locPy":"2",)"
              R"("rz":"270","cr":"0.7490165","cg":"0.5","cb":"1"})");
}
