/*
 * Checks how local placement, parents and anchors combine into world positions and rectangles. The
 * first half works on plain transforms: composing and undoing a parent's placement, changing
 * parents, and keeping children in order. The second half works on rect transforms, where position
 * and size depend on the parent's size as well as on the node's own values. Most expected numbers
 * can be worked out by hand from the set-up lines of the same test.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"

using namespace engine;
using probe::EngineTest;

namespace
{
class TransformTest : public EngineTest
{
};

// Compares each component with a tolerance, since rotation leaves small rounding errors.
// GoogleTest reports a failure at the line in here and not at the caller's.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A point goes through scale, then rotation, then translation. The child's (1, 0, 0) becomes (2,
// 0, 0), turned by 90 degrees about z it is (0, 2, 0), and with the parent's position added it is
// (10, 2, 0).
TEST_F(TransformTest, WorldPlacementComposesParents)
{
    Transform* parent = GameObject::Create("parent")->GetTransform();
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 0, 90});
    parent->SetLocalScale({2, 2, 2});
    Transform* child = GameObject::Create("child", parent)->GetTransform();
    child->SetLocalPosition({1, 0, 0});

    ExpectNear(child->Position(), {10, 2, 0});
    ExpectNear(child->LossyScale(), {2, 2, 2});
    ExpectNear(child->EulerAngles(), {0, 0, 90});
    ExpectNear(parent->InverseTransformPoint(child->Position()), {1, 0, 0});
    // A direction is only rotated and keeps its length of 1, while a vector is scaled as well and
    // comes out with length 2. Neither takes up the parent's position.
    ExpectNear(parent->TransformDirection({1, 0, 0}), {0, 1, 0});
    ExpectNear(parent->TransformVector({1, 0, 0}), {0, 2, 0});
    ExpectNear(parent->InverseTransformDirection({0, 1, 0}), {1, 0, 0});
    ExpectNear(child->LocalToWorldMatrix().MultiplyPoint({0, 0, 0}), child->Position());

    // Setting a world position runs the same steps backwards: (10, 4, 0) less (10, 0, 0) is (0, 4,
    // 0), turned back it is (4, 0, 0), and halved it is (2, 0, 0).
    child->SetPosition({10, 4, 0});
    ExpectNear(child->LocalPosition(), {2, 0, 0});
}

// With true, a stays at (1, 1, 0) in the world, so its local position has to become (1 - 5) / 2 =
// -2 on x and y. With false, b keeps its local values and moves to 5 + 2 * 1 = 7.
TEST_F(TransformTest, SetParentKeepsWorldPlacementOnlyWhenAsked)
{
    Transform* parent = GameObject::Create("parent")->GetTransform();
    parent->SetLocalPosition({5, 5, 0});
    parent->SetLocalScale({2, 2, 1});
    Transform* a = GameObject::Create("a")->GetTransform();
    Transform* b = GameObject::Create("b")->GetTransform();
    a->SetLocalPosition({1, 1, 0});
    b->SetLocalPosition({1, 1, 0});

    a->SetParent(parent, true);
    ExpectNear(a->Position(), {1, 1, 0});
    ExpectNear(a->LossyScale(), {1, 1, 1});
    b->SetParent(parent, false);
    ExpectNear(b->LocalPosition(), {1, 1, 0});
    ExpectNear(b->Position(), {7, 7, 0});

    // Without the second argument the world placement is kept. Had the local values been kept, a
    // would now be at (-2, -2, 0).
    a->SetParent(nullptr);
    EXPECT_EQ(a->Parent(), nullptr);
    ExpectNear(a->Position(), {1, 1, 0});
}

// A node can be put neither under its own descendant nor under itself. The call is ignored without
// an error, and both existing links stay as they were.
TEST_F(TransformTest, SetParentRefusesCycles)
{
    Transform* a = GameObject::Create("a")->GetTransform();
    Transform* b = GameObject::Create("b", a)->GetTransform();
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
    a->SetParent(a);
    EXPECT_EQ(a->Parent(), nullptr);
}

TEST_F(TransformTest, SiblingOrderAndChildLookup)
{
    Transform* p = GameObject::Create("p")->GetTransform();
    for (const char* n : {"a", "b", "c"})
        GameObject::Create(n, p);
    Transform* c = p->Find("c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetSiblingIndex(), 2);
    // The order goes from a, b, c to c, a, b here, and to c, b, a once a is sent to the end.
    c->SetAsFirstSibling();
    EXPECT_EQ(p->GetChild(0), c);
    EXPECT_EQ(p->GetChild(1)->GetGameObject()->Name(), "a");
    p->GetChild(1)->SetSiblingIndex(99); // clamped to the end
    EXPECT_EQ(p->GetChild(2)->GetGameObject()->Name(), "a");
    GameObject::Create("deep", p->Find("b"));
    EXPECT_NE(p->Find("b/deep"), nullptr);
    EXPECT_EQ(p->Find("deep"), nullptr); // direct children only
    EXPECT_EQ(p->Find("b/missing"), nullptr);
    // An index past the last child gives nullptr, so a caller can probe without checking the count
    // first.
    EXPECT_EQ(p->GetChild(7), nullptr);
}

// A 200 x 100 parent with its pivot at the centre.
class RectTransformTest : public EngineTest
{
protected:
    // The expected numbers below rest on this parent: measured from its pivot, its edges lie at x
    // = -100 and 100 and at y = -50 and 50.
    RectTransform* MakeParent()
    {
        auto* parent = GameObject::CreateUI("canvas")->GetRectTransform();
        parent->SetSizeDelta({200, 100});
        return parent;
    }
};

// The rect holds the lower left corner relative to the node's own pivot, then width and height.
// The local position is that pivot seen from the parent's pivot, and the two offsets measure the
// rect's corners from the lower and upper anchors.
struct RectCase
{
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect rect;             // expected local rect
    Vec2 localPosition;    // expected
    Vec2 offsetMin, offsetMax;
};

// Size is the span of the anchors plus the size delta. For the top bar that is 200 + 0 by 0 + 20.
// Its pivot (0.5, 1) puts the rect's corner at (-100, -20), and the anchored y of -5 below the top
// edge at 50 gives 45. The offsets on y are then -5 - 20 = -25 and -5.
TEST_F(RectTransformTest, RectFollowsAnchorsPivotAndSize)
{
    const RectCase cases[] = {
        {"centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 20}, {-25, -10, 50, 20}, {0, 0},
         {-25, -10}, {25, 10}},
        {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {-90, -45, 180, 90}, {0, 0},
         {10, 5}, {-10, -5}},
        {"bottom-left anchored, pivot at corner", {0, 0}, {0, 0}, {0, 0}, {10, 5}, {30, 40}, {0, 0, 30, 40},
         {-90, -45}, {10, 5}, {40, 45}},
        {"top stretch bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 20}, {-100, -20, 200, 20}, {0, 45},
         {0, -25}, {0, -5}},
    };
    RectTransform* parent = MakeParent();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* rt = GameObject::CreateUI("node", parent)->GetRectTransform();
        rt->SetAnchorMin(c.anchorMin);
        rt->SetAnchorMax(c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetAnchoredPosition(c.anchoredPosition);
        rt->SetSizeDelta(c.sizeDelta);
        EXPECT_EQ(rt->GetRect(), c.rect);
        EXPECT_EQ(rt->LocalPosition().XY(), c.localPosition);
        EXPECT_EQ(rt->OffsetMin(), c.offsetMin);
        EXPECT_EQ(rt->OffsetMax(), c.offsetMax);

        // Writing the offsets back changes nothing; moving one edge keeps the other.
        rt->SetOffsetMin(c.offsetMin);
        rt->SetOffsetMax(c.offsetMax);
        EXPECT_EQ(rt->AnchoredPosition(), c.anchoredPosition);
        EXPECT_EQ(rt->SizeDelta(), c.sizeDelta);
        Vec2 keptMax = rt->OffsetMax();
        // Moving the lower left corner out by (4, 2) must make the rect larger by just that much,
        // so position and size have to change together.
        rt->SetOffsetMin(c.offsetMin - Vec2(4, 2));
        EXPECT_EQ(rt->OffsetMax(), keptMax);
        EXPECT_EQ(rt->GetRect().Size(), c.rect.Size() + Vec2(4, 2));
    }
}

// Goes the other way round from the table above: local position and final size are written, and
// the anchored position and size delta have to follow.
TEST_F(RectTransformTest, LocalPositionAndSizeSettersStayConsistent)
{
    RectTransform* parent = MakeParent();
    auto* rt = GameObject::CreateUI("node", parent)->GetRectTransform();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 0});
    rt->SetPivot({0.5f, 0});
    rt->SetLocalPosition({0, -30, 3});
    EXPECT_EQ(rt->AnchoredPosition(), Vec2(0, 20)); // the anchors sit on the bottom edge at y = -50
    EXPECT_EQ(rt->LocalPosition(), Vec3(0, -30, 3));
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 150);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 40);
    // The anchors already span 200 across, so a width of 150 needs a delta of 150 - 200 = -50. On
    // y they coincide, so the delta is the full height of 40.
    EXPECT_EQ(rt->SizeDelta(), Vec2(-50, 40));
    EXPECT_EQ(rt->Size(), Vec2(150, 40));

    // Resizing the parent moves stretched children without touching their values.
    parent->SetSizeDelta({400, 100});
    // The stored delta of -50 now applies to a span of 400, which gives 350.
    EXPECT_EQ(rt->Size(), Vec2(350, 40));
    Vec3 corners[4];
    rt->GetWorldCorners(corners);
    // Corner 0 is the lower left and corner 2 the upper right. Half of 350 gives 175 on each side,
    // and the height of 40 above the pivot at y = -30 reaches 10.
    EXPECT_EQ(corners[0], Vec3(-175, -30, 3));
    EXPECT_EQ(corners[2], Vec3(175, 10, 3));
}
} // namespace
