/*
 * Checks the easing curves, which map progress from 0 to 1 onto an eased value, and the mapping
 * from stored numbers to curves. Most curves are pinned at the start, the middle and the end. The
 * elastic ones are sampled along the way instead, because what matters there is that they leave
 * the range and still end exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Ease.h"

using namespace engine;

TEST(EaseTest, ValuesAtZeroHalfAndOne)
{
    struct Case
    {
        Ease ease;
        float half;
    };
    // Values at t = 0.5 of the standard curves (back: overshoot 1.70158;
    // elastic: amplitude 1.70158, default period).
    const Case cases[] = {
        {Ease::Linear, 0.5f},      {Ease::InSine, 0.2928932f},  {Ease::OutSine, 0.7071068f},
        {Ease::InOutSine, 0.5f},   {Ease::InQuad, 0.25f},       {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},   {Ease::InCubic, 0.125f},     {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},  {Ease::InQuart, 0.0625f},    {Ease::OutQuart, 0.9375f},
        {Ease::InOutQuart, 0.5f},  {Ease::InQuint, 0.03125f},   {Ease::OutQuint, 0.96875f},
        {Ease::InOutQuint, 0.5f},  {Ease::InExpo, 0.03125f},    {Ease::OutExpo, 0.96875f},
        {Ease::InOutExpo, 0.5f},   {Ease::InCirc, 0.1339746f},  {Ease::OutCirc, 0.8660254f},
        {Ease::InOutCirc, 0.5f},   {Ease::InBack, -0.0876975f}, {Ease::OutBack, 1.0876975f},
        {Ease::InOutBack, 0.5f},   {Ease::InBounce, 0.234375f}, {Ease::OutBounce, 0.765625f},
        {Ease::InOutBounce, 0.5f}, {Ease::Unset, 0.75f},        {Ease::INTERNAL_Custom, 0.75f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Evaluate(c.ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-5f);
        EXPECT_NEAR(Evaluate(c.ease, 1.0f), 1.0f, 1e-6f);
    }
}

TEST(EaseTest, ElasticEndsAreExactAndMiddleOvershoots)
{
    for (Ease e : {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic})
    {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_FLOAT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(Evaluate(e, 1.0f), 1.0f);
    }
    // The springs leave [0, 1] on their way.
    float outMax = 0, inMin = 0;
    // Samples from 0.01 to 0.99 and leaves out both ends, which are checked above.
    for (int i = 1; i < 100; ++i)
    {
        outMax = std::max(outMax, Evaluate(Ease::OutElastic, i / 100.0f));
        inMin = std::min(inMin, Evaluate(Ease::InElastic, i / 100.0f));
    }
    EXPECT_GT(outMax, 1.0f);
    EXPECT_LT(inMin, 0.0f);
    EXPECT_NEAR(Evaluate(Ease::InOutElastic, 0.5f), 0.5f, 1e-5f);
}

// The curve is already at 1 when progress is 0, so it is the exception to the rule that curves
// start at 0.
TEST(EaseTest, ZeroEaseJumpsToTheEnd)
{
    EXPECT_FLOAT_EQ(Evaluate(Ease::INTERNAL_Zero, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::INTERNAL_Zero, 0.3f), 1.0f);
}

// Unclamped, the square would give 1 for -1 and 4 for 2, so both results show that progress is
// limited before the curve is applied.
TEST(EaseTest, ProgressOutsideTheRangeIsClamped)
{
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 2.0f), 1.0f);
}

// Numbers such as -3 and 38 come out as OutQuad, so a bad stored number still gives a usable curve
// and no error.
TEST(EaseTest, StoredNumbers)
{
    struct Case
    {
        int number;
        Ease ease;
    };
    const Case cases[] = {
        {0, Ease::OutQuad},  {1, Ease::Linear},     {4, Ease::InOutSine},      {6, Ease::OutQuad},
        {27, Ease::OutBack}, {30, Ease::OutBounce}, {36, Ease::INTERNAL_Zero}, {37, Ease::OutQuad},
        {38, Ease::OutQuad}, {-3, Ease::OutQuad},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EaseFromNumber(c.number), c.ease) << c.number;
}
