// The wheel's and the prize popup's screens hold every node the code looks
// up, with the components it uses, and the wheel's slots sit in the sectors
// the prize rule assumes.

#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/CustomButton.h"
#include "framework/ScreenAdapter.h"
#include "framework/VornUtils.h"
#include "home/DailySpin.h"
#include "home/SpinPop.h"
#include "tests/home_wheel/WheelFixture.h"

namespace
{
using Check = std::function<bool(engine::GameObject*)>;
// The returned lambda captures nothing, since T is fixed at compile time, so the checks below can
// be built once as constants and run later on whichever node was found.
template <typename T> Check Has()
{
    return [](engine::GameObject* g) { return g->GetComponent<T>() != nullptr; };
}
const Check kImage = Has<engine::Image>();
const Check kText = Has<engine::Text>();
// A button must carry all three components. One that is drawn but lacks its CanvasGroup fails
// here.
const Check kButton = [](engine::GameObject* g) {
    return g->GetComponent<CustomButton>() && g->GetComponent<engine::CanvasGroup>() &&
           g->GetComponent<engine::Image>();
};
const Check kAny = [](engine::GameObject*) { return true; };

class ScreenTemplatesTest : public HomePopupTest
{
protected:
    // ASSERT inside this helper leaves only the helper, not the calling test, so the caller goes
    // on after a missing node. Each check runs on the node found under that name anywhere below
    // the root.
    void ExpectNodes(const char* path, const std::vector<std::pair<std::string, Check>>& nodes)
    {
        engine::GameObject* root = VornUtils::Instantiate(path, canvas->GetTransform());
        ASSERT_NE(root, nullptr) << path;
        // The root itself must carry the full-screen picture and the CanvasGroup. No name in the
        // list covers the root, so it is checked apart.
        EXPECT_TRUE(root->GetComponent<engine::Image>() && root->GetComponent<engine::CanvasGroup>()) << path;
        for (const auto& [name, check] : nodes)
        {
            engine::GameObject* node = VornUtils::FindGameObjectByNameInAllChildren(root, name);
            ASSERT_NE(node, nullptr) << path << ": " << name;
            EXPECT_TRUE(check(node)) << path << ": " << name << " lacks a component the code uses";
        }
        // The screen is removed at once, so a second copy made by the same test is not mixed with
        // this one under the canvas.
        engine::DestroyImmediate(root);
    }
};

TEST_F(ScreenTemplatesTest, WheelScreenHoldsEveryNodeTheCodeUses)
{
    std::vector<std::pair<std::string, Check>> nodes = {
        {"background", kImage},   {"bg", kImage},          {"DailyBg", kAny},
        {"Image", kImage},        {"ScreenAdapterNode", Has<ScreenAdapter>()},
        {"BackBtn", kButton},     {"DailyCircle", kImage}, {"LayerSpin", kAny},
        {"SpinBtn", kButton},     {"SpinLabel", kText},    {"LayerCountDown", kAny},
        {"CDIntroLabel", kText},  {"CountDownBtn", kButton}, {"CDBtnLabel", kText},
        {"TitleLabel", kText},
    };
    ExpectNodes(DailySpin::kTemplate, nodes);

    // Slots are direct children of the wheel, each with its count text, and
    // with the wheel at rest slot i fills the i-th 45° sector clockwise from
    // the pointer above the wheel.
    engine::GameObject* root = VornUtils::Instantiate(DailySpin::kTemplate, canvas->GetTransform());
    engine::GameObject* circle = VornUtils::FindGameObjectByNameInAllChildren(root, "DailyCircle");
    engine::GameObject* pointer = VornUtils::FindGameObjectByNameInAllChildren(root, "Pointer");
    ASSERT_NE(pointer, nullptr);
    const engine::Vec3 centre = circle->GetTransform()->Position();
    // Positions are taken relative to the wheel's centre, so the check holds wherever the screen
    // places the wheel. The pointer must lie straight above that centre, because the sectors below
    // are measured from the upward direction.
    const engine::Vec3 tip = pointer->GetTransform()->Position() - centre;
    EXPECT_NEAR(tip.x, 0.0f, 1e-3f);
    EXPECT_GT(tip.y, 0.0f);
    for (int i = 1; i <= 8; ++i)
    {
        SCOPED_TRACE(i);
        engine::GameObject* slot = VornUtils::FindGameObjectByName(circle, "Spin" + std::to_string(i));
        ASSERT_NE(slot, nullptr);
        EXPECT_TRUE(slot->GetComponent<engine::Image>());
        EXPECT_TRUE(VornUtils::FindComponent<engine::Text>(slot, "CountText"));
        const engine::Vec3 p = slot->GetTransform()->Position() - centre;
        // With x given first, atan2 measures from straight up and grows clockwise: an offset of
        // (1, 1) gives 45, (1, 0) gives 90 and (-1, 0) gives -90, which the next step turns into
        // 270.
        float clockwise = std::atan2(p.x, p.y) * 180.0f / 3.14159265f;
        if (clockwise < 0)
            clockwise += 360.0f;
        // Slot 1 must lie strictly between 0 and 45 degrees and slot 8 between 315 and 360. A slot
        // exactly on a border fails, as it would belong to neither neighbour.
        EXPECT_GT(clockwise, 45.0f * (i - 1));
        EXPECT_LT(clockwise, 45.0f * i);
    }
    engine::DestroyImmediate(root);
}

TEST_F(ScreenTemplatesTest, PrizePopupScreenHoldsEveryNodeTheCodeUses)
{
    ExpectNodes(SpinPop::kTemplate, {{"background", kImage},
                                     {"Image", kImage},
                                     {"TitleLabel", kText},
                                     {"Icon", kImage},
                                     {"CountLabel", kText},
                                     {"OkBtn", kButton},
                                     {"OkLabel", kText}});
    // Shown as instantiated: active and opaque.
    engine::GameObject* root = VornUtils::Instantiate(SpinPop::kTemplate, canvas->GetTransform());
    EXPECT_TRUE(root->ActiveInHierarchy());
    // The popup's alpha must be full in the template itself, since nothing here fades it in.
    EXPECT_FLOAT_EQ(root->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
    engine::DestroyImmediate(root);
}

} // namespace
