/*
 * Builds node trees from JSON templates and checks that properties arrive on the real components,
 * or that a bad one raises a TemplateError naming it. The kinds are registered once for the suite,
 * while the world is reset around each test, so the object count that closes the failure test
 * covers that test alone.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKinds.h"

using namespace engine;

namespace
{
class UIKindsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { UIKinds::RegisterAll(); }
    void SetUp() override { World::Instance().Reset(); }
    void TearDown() override { World::Instance().Reset(); }
};
} // namespace

TEST_F(UIKindsTest, ReadsWidgetPropertiesAndNodeReferences)
{
    auto tree = nlohmann::json::parse(R"({
        "name": "Screen",
        "rectTransform": {"sizeDelta": [400, 800]},
        "components": [{"kind": "Canvas", "sortingOrder": 3}],
        "children": [
            {"name": "List", "rectTransform": {"sizeDelta": [200, 300]},
             "components": [{"kind": "Image", "color": "#FF800080", "type": "sliced"},
                            {"kind": "ScrollRect", "content": "List/Content", "horizontal": false,
                             "movementType": "clamped"}],
             "children": [{"name": "Content", "rectTransform": {"sizeDelta": [200, 900]}}]},
            {"name": "Title", "rectTransform": {"sizeDelta": [300, 60]},
             "components": [{"kind": "Text", "text": "Level 1", "fontSize": 48, "alignment": "middleCenter",
                             "color": [1, 1, 1, 0.5]}]}
        ]
    })");
    GameObject* root = Templates::InstantiateJson(tree, nullptr, "test");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetComponent<Canvas>()->sortingOrder, 3);

    GameObject* list = root->GetTransform()->Find("List")->GetGameObject();
    Image* img = list->GetComponent<Image>();
    EXPECT_EQ(img->type, Image::Type::Sliced);
    EXPECT_NEAR(img->color.r, 1.0f, 1e-6f);
    // The hex form reads as red, green, blue, alpha: 80 is 128, and 128 / 255 is about 0.502, so a
    // plain 0.5 would miss the tolerance.
    EXPECT_NEAR(img->color.g, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(img->color.a, 128 / 255.0f, 1e-6f);
    ScrollRect* scroll = list->GetComponent<ScrollRect>();
    EXPECT_FALSE(scroll->horizontal);
    EXPECT_EQ(scroll->movementType, ScrollRect::MovementType::Clamped);
    // The path List/Content is taken from the template's root, not from List, which holds the
    // ScrollRect. Content is a child of that same node, so the reference can be filled in only
    // once the child exists.
    ASSERT_NE(scroll->content, nullptr);
    EXPECT_EQ(scroll->content->GetGameObject()->Name(), "Content");

    Text* title = root->GetTransform()->Find("Title")->GetGameObject()->GetComponent<Text>();
    EXPECT_EQ(title->GetText(), "Level 1");
    EXPECT_EQ(title->fontSize, 48);
    EXPECT_EQ(title->alignment, TextAnchor::MiddleCenter);
    // The array form takes channel values as they are, so 0.5 is not divided by 255.
    EXPECT_FLOAT_EQ(title->color.a, 0.5f);
}

TEST_F(UIKindsTest, BadPropertiesFailWithTheNodeAndKey)
{
    struct Case
    {
        const char* component;
        const char* expected;
    } cases[] = {
        {R"({"kind": "Image", "color": "#12"})", "Image.color"},
        {R"({"kind": "Text", "fontSize": "big"})", "Text.fontSize: expected an integer"},
        {R"({"kind": "ScrollRect", "content": "Nowhere"})", "ScrollRect.content: no node 'Nowhere'"},
        {R"({"kind": "Image", "type": "wobbly"})", "Image.type: unknown value"},
    };
    for (const Case& c : cases)
    {
        // Each case supplies one component object; the text around it makes a root node whose
        // components array holds just that.
        auto tree = nlohmann::json::parse(std::string(R"({"name": "Root", "rectTransform": {}, "components": [)") +
                                          c.component + "]}");
        try
        {
            Templates::InstantiateJson(tree, nullptr, "bad");
            ADD_FAILURE() << "no error for " << c.component;
        }
        catch (const TemplateError& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            // The label passed to InstantiateJson must appear too, so that the message tells which
            // template failed.
            EXPECT_NE(std::string(e.what()).find("bad"), std::string::npos) << e.what();
        }
    }
    // After four failed builds, a count of 0 shows that no half-made nodes stay behind in the
    // world.
    EXPECT_EQ(World::Instance().ObjectCount(), 0u);
}
