/*
 * Steps spring bones and checks where their tips go and how far the bones turn. The fixture makes
 * a bone object with a tip child one unit above it; a test may still move them, then Init takes
 * the rest pose and UpdateSpring moves a simulated tip and turns the bone's transform towards it.
 * The simulated and the real tip are separate, and some tests compare them. The last tests drive a
 * bone through SpringSkeleton and check its noise and gravity.
 */
#include "framework/SpringBone.h"
#include "framework/SpringSkeleton.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace
{

using engine::Engine;
using engine::GameObject;
using engine::Quat;
using engine::Transform;
using engine::Vec3;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The angle between two rotations in degrees.
float AngleBetween(const Quat& a, const Quat& b)
{
    // The dot product is the cosine of half the angle, hence the doubling. A quaternion and its
    // negative are the same rotation, so the sign is dropped, and the clamp keeps rounding just
    // above 1 from making acos return NaN. For 30 degrees: cos 15 = 0.966, acos gives 15, doubled
    // 30.
    const float d = std::fabs(Quat::Dot(a.Normalized(), b.Normalized()));
    return 2.0f * std::acos(std::fmin(d, 1.0f)) * 57.2957795f;
}

class SpringBoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::Log::SetStderrEnabled(false);
        Engine::Instance().ResetForTests();
        mBoneObject = GameObject::Create("Bone");
        mTipObject = GameObject::Create("Tip", mBoneObject->GetTransform());
        mTipObject->GetTransform()->SetLocalPosition({0, 1, 0});
        mBone.transform = mBoneObject->GetTransform();
        mBone.FixTransform = mTipObject->GetTransform();
    }
    void TearDown() override
    {
        Engine::Instance().ResetForTests();
        engine::Log::SetStderrEnabled(true);
    }

    Transform* BoneTransform() const { return mBoneObject->GetTransform(); }
    Transform* TipTransform() const { return mTipObject->GetTransform(); }

    GameObject* mBoneObject = nullptr;
    GameObject* mTipObject = nullptr;
    SpringBone mBone;
};

TEST_F(SpringBoneTest, InitTakesTheRestPose)
{
    BoneTransform()->SetPosition({2, 0, 0});
    TipTransform()->SetLocalPosition({0, 3, 4});
    mBone.Init();
    EXPECT_NEAR(mBone.RestLength(), 5.0f, 1e-5f);
    ExpectNear(mBone.CurrentTipPosition(), {2, 3, 4});
    ExpectNear(mBone.PreviousTipPosition(), {2, 3, 4});
}

TEST_F(SpringBoneTest, ZeroDynamicRatioNeverMovesOrTurns)
{
    struct Case
    {
        float own;
        float skeleton;
    };
    // Zero or less in either ratio is enough to hold the bone still, even under the force and the
    // other settings passed below.
    const Case cases[] = {{0, 1}, {1, 0}, {-1, 1}, {0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "own " << c.own << ", skeleton " << c.skeleton);
        BoneTransform()->SetLocalRotation(Quat::Identity());
        mBone.Init();
        // A turn made after Init, away from the rest rotation, must stay.
        const Quat turned = Quat::Euler(0, 0, 30);
        BoneTransform()->SetLocalRotation(turned);
        mBone.DynamicRatio = c.own;
        for (int i = 0; i < 20; ++i)
            mBone.UpdateSpring(c.skeleton, {0.3f, -0.5f, 0}, 0.4f, 0.01f, {});
        EXPECT_LT(AngleBetween(BoneTransform()->LocalRotation(), turned), 1e-3f);
        ExpectNear(mBone.CurrentTipPosition(), {0, 1, 0});
    }
}

TEST_F(SpringBoneTest, TipPushedIntoAColliderLandsOnItsSurfaceThenAtTheRestLength)
{
    mBone.Init();
    mBone.Radius = 0.05f;
    GameObject* sphere = GameObject::Create("Sphere");
    sphere->GetTransform()->SetPosition({0.3f, 1, 0});
    const std::vector<SpringCollider> colliders{{sphere->GetTransform(), 0.5f}};

    // No forces: the tip would stay at (0, 1, 0), 0.3 from the centre, inside
    // the combined radius 0.55; it goes to (-0.25, 1, 0) on the surface, then
    // back onto the unit circle round the bone.
    mBone.UpdateSpring(1.0f, Vec3::Zero(), 0.0f, 0.0f, colliders);
    const Vec3 onSurface{-0.25f, 1, 0};
    // The length is put right after the collision, so it wins: (-0.25, 1, 0) has length 1.031 and
    // becomes (-0.243, 0.970, 0), which is 0.543 from the centre, slightly less than the combined
    // 0.55.
    const Vec3 expected = onSurface.Normalized();
    ExpectNear(mBone.CurrentTipPosition(), expected);
    EXPECT_NEAR(mBone.CurrentTipPosition().Length(), 1.0f, 1e-5f);
    ExpectNear(mBone.PreviousTipPosition(), {0, 1, 0});

    // With a ratio of 1 the bone turns fully: its real tip follows.
    ExpectNear(TipTransform()->Position(), expected);
}

TEST_F(SpringBoneTest, ColliderOutOfReachChangesNothing)
{
    mBone.Init();
    GameObject* sphere = GameObject::Create("Sphere");
    // The sphere's surface begins at 1.56 - 0.5 = 1.06, just 0.06 above the tip. The bone keeps
    // its default Radius here, so the test holds only while that default stays below about 0.06.
    sphere->GetTransform()->SetPosition({0, 1.56f, 0});
    mBone.UpdateSpring(1.0f, Vec3::Zero(), 0.0f, 0.0f, {{sphere->GetTransform(), 0.5f}});
    ExpectNear(mBone.CurrentTipPosition(), {0, 1, 0});
    EXPECT_LT(AngleBetween(BoneTransform()->Rotation(), Quat::Identity()), 1e-3f);
}

TEST_F(SpringBoneTest, PartialRatioTurnsPartWay)
{
    mBone.Init();
    // A sideways pull moves the tip; a ratio of 0.5 turns the bone about half as far.
    mBone.UpdateSpring(0.5f, {0.5f, 0, 0}, 0.0f, 0.0f, {});
    const Vec3 tip = mBone.CurrentTipPosition();
    // The arguments are x then y, so the angle is measured from the upright rest direction. The
    // simulated tip swings the whole way; only the transform is held to half.
    const float fullAngle = std::atan2(tip.x, tip.y) * 57.2957795f;
    const float turned = AngleBetween(BoneTransform()->Rotation(), Quat::Identity());
    EXPECT_GT(fullAngle, 20.0f);
    EXPECT_NEAR(turned, fullAngle / 2, 1.0f);
}

TEST_F(SpringBoneTest, StiffnessPullsASwungTipBackTowardsRest)
{
    BoneTransform()->SetLocalRotation(Quat::Identity());
    mBone.Init();
    mBone.Stiffness = 1;
    // Swing under a strong sideways pull, then let stiffness and drag act alone.
    for (int i = 0; i < 5; ++i)
        mBone.UpdateSpring(1.0f, {0.2f, 0, 0}, 0.4f, 0.0f, {});
    const float swung = mBone.CurrentTipPosition().x;
    // Stops here if the pull didn't swing the tip, since the check for the return would then pass
    // without stiffness doing anything.
    ASSERT_GT(swung, 0.3f);
    for (int i = 0; i < 400; ++i)
        mBone.UpdateSpring(1.0f, Vec3::Zero(), 0.4f, 0.05f, {});
    EXPECT_LT(std::fabs(mBone.CurrentTipPosition().x), 0.05f);
    EXPECT_NEAR(mBone.CurrentTipPosition().Length(), 1.0f, 1e-4f);
}

TEST_F(SpringBoneTest, SkeletonStepsItsBonesAfterEachFrame)
{
    // A horizontal bone: gravity drags its tip down frame after frame.
    TipTransform()->SetLocalPosition({1, 0, 0});
    GameObject* root = GameObject::Create("Skeleton");
    auto* skeleton = root->AddComponent<SpringSkeleton>();
    skeleton->Gravity = {0, -0.01f, 0};
    skeleton->StiffnessScale = 0;
    // The vector stores a copy, so results are read from the skeleton's element and not from
    // mBone. Init is not called here: the skeleton has to take the rest pose itself.
    skeleton->mSpringBones.push_back(mBone);

    Engine::Instance().RunFrames(1);
    const float afterOne = skeleton->mSpringBones[0].CurrentTipPosition().y;
    EXPECT_LT(afterOne, 0.0f);
    Engine::Instance().RunFrames(10);
    const Vec3 tip = skeleton->mSpringBones[0].CurrentTipPosition();
    EXPECT_LT(tip.y, afterOne);
    EXPECT_NEAR(tip.Length(), 1.0f, 1e-4f);
    ExpectNear(TipTransform()->Position(), tip);
}

TEST(SpringSkeletonNoise, StaysInRangeAndMovesSmoothly)
{
    float previous = SpringSkeleton::PerlinNoise(0, 0);
    EXPECT_FLOAT_EQ(previous, 0.5f);
    float lowest = 1, highest = 0;
    for (int i = 1; i <= 4000; ++i)
    {
        const float x = static_cast<float>(i) * 0.01f;
        const float p = SpringSkeleton::PerlinNoise(x, 0);
        ASSERT_GE(p, 0.0f);
        ASSERT_LE(p, 1.0f);
        EXPECT_LT(std::fabs(p - previous), 0.05f) << "at " << x;
        lowest = std::fmin(lowest, p);
        highest = std::fmax(highest, p);
        previous = p;
    }
    // Rules out a function that stays near 0.5, which would pass the range and step checks above.
    EXPECT_LT(lowest, 0.4f);
    EXPECT_GT(highest, 0.6f);
}

TEST(SpringSkeletonNoise, GustScalesRandomGravityAroundZero)
{
    SpringSkeleton skeleton;
    skeleton.Gravity = {0, -1, 0};
    skeleton.RandomGravity = {2, 0, 0};
    skeleton.RandomGravitySpeed = 0.37f;
    for (double t : {0.0, 1.0, 5.5, 12.25})
    {
        const Vec3 g = skeleton.GravityAt(t);
        // The noise is centred by taking away 0.5, so the gust can push either way: with a
        // strength of 2 it lies between -1 and 1, and at time 0, where p is 0.5, it is 0.
        const float p = SpringSkeleton::PerlinNoise(static_cast<float>(t * 0.37), 0);
        EXPECT_NEAR(g.x, 2 * (p - 0.5f), 1e-6f);
        EXPECT_FLOAT_EQ(g.y, -1);
    }
}

} // namespace
