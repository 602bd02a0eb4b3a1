// The four screen templates hold every node the code looks up, once each,
// with the component kinds it fetches from them.

#include "tests/home_skinstore/SkinStoreFixture.h"

#include <functional>
#include <typeinfo>

#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "framework/ScreenAdapter.h"
#include "framework/VornUtils.h"

namespace
{
using Has = std::function<bool(engine::GameObject*)>;
// Hides the component type behind one function signature, so checks for different kinds can sit in
// the same list.
template <typename T> Has Kind()
{
    return [](engine::GameObject* g) { return g->GetComponent<T>() != nullptr; };
}

// An empty kinds list still demands that the node exists once and has a RectTransform.
struct NodeSpec
{
    const char* name;
    std::vector<std::pair<const char*, Has>> kinds;
};

// Counts matches at any depth below t, inactive ones included, but not t itself. A root with one
// child "Icon" that holds another "Icon" gives 2.
int CountNamed(engine::Transform* t, const std::string& name)
{
    int n = 0;
    for (int i = 0; i < t->ChildCount(); ++i)
    {
        engine::Transform* c = t->GetChild(i);
        n += (c->GetGameObject()->Name() == name ? 1 : 0) + CountNamed(c, name);
    }
    return n;
}

const auto kImage = std::make_pair("Image", Kind<engine::Image>());
const auto kGroup = std::make_pair("CanvasGroup", Kind<engine::CanvasGroup>());
const auto kText = std::make_pair("Text", Kind<engine::Text>());
const auto kButton = std::make_pair("CustomButton", Kind<CustomButton>());

// Ball and desk cells share the base list; the crown and the gift layer with its label are asked
// of ball cells only. Nodes outside the list are not reported, so a desk template that had a crown
// would still pass.
std::vector<NodeSpec> CellNodes(bool ball)
{
    std::vector<NodeSpec> nodes = {
        {"Background", {kImage, kGroup, {"ScrollRectDrag", Kind<ScrollRectDrag>()}}},
        {"Check", {kImage}},
        {"Icon", {kImage}},
        {"LayerUse", {}},
        {"UseLabel", {kText}},
        {"LayerUsing", {}},
        {"UsingLabel", {kText}},
        {"LayerBuy", {}},
        {"BuyLabel", {kText}},
        {"DiamondIcon", {kImage}},
        {"LayerAds", {}},
        {"AdsLabel", {kText}},
        {"AdsIcon", {kImage}},
    };
    if (ball)
        for (NodeSpec extra :
             {NodeSpec{"Crown", {kImage}}, NodeSpec{"LayerGift", {}}, NodeSpec{"GiftLabel", {kText}}})
            nodes.push_back(extra);
    return nodes;
}
} // namespace

TEST_F(SkinStoreTest, TemplatesHoldEveryNodeTheCodeLooksUp)
{
    const auto grid = std::make_pair("ScrollRectSwapperGrid", Kind<ScrollRectSwapperGrid>());
    // A node that the code newly looks up by name, or a new component it fetches, belongs in this
    // table too, or its absence from the template goes unnoticed here.
    const std::vector<std::pair<const char*, std::vector<NodeSpec>>> templates = {
        {"UI/Prefabs/SkinStore/SkinStore",
         {
             {"background", {kImage}},
             {"ScreenAdapterNode", {{"ScreenAdapter", Kind<ScreenAdapter>()}}},
             {"BackBtn", {kImage, kGroup, kButton}},
             {"TitleLabel", {kText}},
             {"DiamondBg", {kImage}},
             {"DiamondLabel", {kText}},
             {"bg", {kImage}},
             {"ScrollLayer", {}},
             {"BallScrollView",
              {{"ScrollRect", Kind<engine::ScrollRect>()},
               kImage,
               {"RectMask2D", Kind<engine::RectMask2D>()},
               grid}},
             {"BContent", {}},
             {"DeskScrollView",
              {{"ScrollRect", Kind<engine::ScrollRect>()},
               kImage,
               {"RectMask2D", Kind<engine::RectMask2D>()},
               grid}},
             {"DContent", {}},
             {"BallBtn", {kImage, kButton, kGroup}},
             {"BallNameLabel", {kText}},
             {"DeskBtn", {kImage, kButton, kGroup}},
             {"DeskNameLabel", {kText}},
             {"Image", {kImage}},
         }},
        {"UI/Prefabs/SkinStore/SkinPop",
         {
             {"background", {kImage}},
             {"Image", {kImage}},
             {"TitleLabel", {kText}},
             {"BallIcon", {kImage}},
             {"DeskIcon", {kImage}},
             {"BuyBtn", {kImage, kButton, kGroup}},
             {"CostLabel", {kText}},
             {"DiamondIcon", {kImage}},
             {"CancelBtn", {kText, kButton, kGroup}},
         }},
        {"UI/Prefabs/SkinStore/BallItem", CellNodes(true)},
        {"UI/Prefabs/SkinStore/DeskItem", CellNodes(false)},
    };
    for (const auto& [path, nodes] : templates)
    {
        SCOPED_TRACE(path);
        engine::GameObject* root = VornUtils::Instantiate(path, Root());
        ASSERT_NE(root, nullptr);
        for (const NodeSpec& spec : nodes)
        {
            SCOPED_TRACE(spec.name);
            // Lookup goes by name alone, so with two nodes of one name the code could get the
            // wrong one. The search starts at this template's root, so other objects under uiroot
            // do not count.
            EXPECT_EQ(CountNamed(root->GetTransform(), spec.name), 1);
            engine::GameObject* node = VornUtils::FindGameObjectByNameInAllChildren(root, spec.name);
            // Fatal, since the checks below use the node; the traces name the template and the
            // node that failed.
            ASSERT_NE(node, nullptr);
            EXPECT_NE(node->GetRectTransform(), nullptr);
            // Each kind is checked on the node itself, and its label is printed on failure.
            for (const auto& [kind, has] : spec.kinds)
                EXPECT_TRUE(has(node)) << kind;
        }
        // Each template is dropped before the next is built; whatever is still alive at the end
        // goes with the engine reset in TearDown.
        engine::Destroy(root);
    }
    // The popups' own objects fade through their alpha group.
    for (const char* path : {"UI/Prefabs/SkinStore/SkinStore", "UI/Prefabs/SkinStore/SkinPop"})
    {
        engine::GameObject* root = VornUtils::Instantiate(path, Root());
        ASSERT_NE(root, nullptr);
        // These components must sit on the root object itself, which the table above does not
        // cover because CountNamed skips the root.
        EXPECT_NE(root->GetComponent<engine::CanvasGroup>(), nullptr) << path;
        EXPECT_NE(root->GetComponent<engine::Image>(), nullptr) << path;
    }
}

TEST_F(SkinStoreTest, CancelTextTakesTaps)
{
    // A text label ignores rays unless told otherwise; the cancel button is one.
    engine::GameObject* root = VornUtils::Instantiate("UI/Prefabs/SkinStore/SkinPop", Root());
    ASSERT_NE(root, nullptr);
    // CancelBtn carries its Text and its button on one node, so without this flag a tap would find
    // no graphic to hit there.
    EXPECT_TRUE(VornUtils::FindComponent<engine::Text>(root, "CancelBtn")->raycastTarget);
}
