/*
 * Checks how JSON templates turn into trees of game objects, and how named messages reach
 * components. Each test writes a template under a temporary data root or passes parsed JSON
 * straight in, then looks at the tree, the object count in World and the Journal of lifecycle
 * callbacks. The component kinds used in the JSON must be registered before a template names them,
 * which the fixture does in its set-up. The failure tests rest on the object count and the Journal
 * together: a refused template may leave neither objects nor callbacks behind.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "TempDir.h"
#include "engine/core/GameObject.h"
#include "engine/core/NamedMessage.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

using namespace engine;
using probe::Journal;
using probe::Probe;
using Strings = std::vector<std::string>;

namespace
{
// Kinds with their own priorities and a property reader.
class Adapter : public Probe
{
public:
    // A lower number runs earlier. The Journal test relies on -50 coming before plain Probe and
    // Label, and on the 50 of Script coming after them.
    static int ExecutionOrder() { return -50; }
};
class Script : public Probe
{
public:
    static int ExecutionOrder() { return 50; }
};
class Label : public Probe
{
public:
    std::string text;
    Handle<GameObject> target;
    // The text can be read at once, but the target may be a node that comes later in the template.
    // Title names its sibling Close, which follows it, so the lookup waits until the tree is
    // built.
    void Deserialize(const nlohmann::json& props, TemplateContext& ctx)
    {
        text = props.value("text", "");
        // The path is copied into the closure, while the label and ctx are held by address, so the
        // callback has to run while both still exist.
        if (props.contains("target"))
            ctx.AfterBuild([this, &ctx, path = props["target"].get<std::string>()] { target = ctx.FindNode(path); });
    }
    // Stores whether the target was already set at this moment. That pins the order: AfterBuild
    // callbacks come first, Awake second.
    void Awake() override
    {
        Probe::Awake();
        awakeSawTarget = static_cast<bool>(target);
    }
    bool awakeSawTarget = false;
};

class TemplateTest : public probe::EngineTest
{
protected:
    // The base set-up runs first and the base tear-down last, so the registrations and the data
    // root are changed only inside the engine's test state.
    void SetUp() override
    {
        EngineTest::SetUp();
        ComponentRegistry::Register<Probe>("Probe");
        ComponentRegistry::Register<Adapter>("Adapter");
        ComponentRegistry::Register<Script>("Script");
        ComponentRegistry::Register<Label>("Label");
        Resources::SetDataRoot(mData.Path());
    }
    // Lets go of the data root while the folder still exists. GoogleTest destroys the fixture, and
    // mData with it, only after TearDown has returned.
    void TearDown() override
    {
        Resources::SetDataRoot({});
        EngineTest::TearDown();
    }
    // Built with the fixture, so the folder is there before SetUp reads its path. GoogleTest makes
    // a new fixture for each test, so files from one test are not seen by the next.
    TempDir mData;
};

// Covers the awkward cases in one tree: a reference to a later sibling, an inactive node (Close),
// a disabled component (World), and a plain transform under a rect transform parent.
const char* kPopup = R"({
  "name": "Popup", "layer": 5,
  "rectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"kind": "Script"}, {"kind": "Probe"}],
  "children": [
    {"name": "Panel", "tag": "Panel",
     "rectTransform": {"anchoredPosition": [0, 10, -2], "sizeDelta": [300, 200], "pivot": [0.5, 1]},
     "components": [{"kind": "Adapter"}],
     "children": [
       {"name": "Title", "components": [{"kind": "Label", "text": "@1004", "target": "Panel/Close"}]},
       {"name": "Close", "active": false, "components": [{"kind": "Probe"}]}
     ]},
    {"name": "World", "transform": {"position": [1, 2, 3], "rotation": [0, 0, 90], "scale": [2, 2, 2]},
     "components": [{"kind": "Probe", "enabled": false}]}
  ]
})";

// The Journal records node names, not kinds, so the Popup pair appears twice: once for its Probe
// at the default priority and once at the very end for its Script. Close is inactive and the Probe
// on World is disabled, so both get Awake without OnEnable. Script is listed before Probe in the
// JSON, which shows that priority outranks the order in the component list.
TEST_F(TemplateTest, InstantiationBuildsTheTreeThenRunsCallbacksByPriorityAndTreeOrder)
{
    mData.Write("UI/Prefabs/popup.json", kPopup);
    GameObject* parent = GameObject::CreateUI("Canvas");
    parent->GetRectTransform()->SetSizeDelta({720, 1280});
    GameObject* popup = Templates::Instantiate("UI/Prefabs/popup", parent->GetTransform());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Parent(), parent);
    EXPECT_EQ(popup->Layer(), 5);
    // The anchors run from 0 to 1 and the size delta is 0, so the popup takes the whole parent:
    // 720 * (1 - 0) + 0 = 720 wide, and 1280 high in the same way.
    EXPECT_EQ(popup->GetRectTransform()->Size(), Vec2(720, 1280));

    Transform* panel = popup->GetTransform()->Find("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->GetGameObject()->CompareTag("Panel"));
    auto* prt = panel->GetGameObject()->GetRectTransform();
    EXPECT_EQ(prt->AnchoredPosition3D(), Vec3(0, 10, -2));
    EXPECT_EQ(prt->Pivot(), Vec2(0.5f, 1));
    Transform* world = popup->GetTransform()->Find("World");
    // The node has a "transform" block and no "rectTransform" block, so it stays a plain Transform
    // even though its parent is a UI node.
    EXPECT_EQ(world->GetGameObject()->GetRectTransform(), nullptr);
    EXPECT_EQ(world->LocalPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(world->LocalEulerAngles().z, 90, 1e-3);
    EXPECT_FALSE(world->GetGameObject()->GetComponent<Probe>()->Enabled());
    EXPECT_FALSE(popup->GetTransform()->Find("Panel/Close")->GetGameObject()->ActiveSelf());

    auto* title = popup->GetTransform()->Find("Panel/Title")->GetGameObject()->GetComponent<Label>();
    EXPECT_EQ(title->text, "@1004");
    // The path "Panel/Close" starts below the template's root, not at the node that holds the
    // label.
    EXPECT_EQ(title->target.Get(), popup->GetTransform()->Find("Panel/Close")->GetGameObject());
    EXPECT_TRUE(title->awakeSawTarget);

    // Adapter first, then the default priority in pre-order, then the scene script.
    EXPECT_EQ(Journal(), (Strings{"Panel:Awake", "Panel:OnEnable", "Popup:Awake", "Popup:OnEnable", "Title:Awake",
                                  "Title:OnEnable", "Close:Awake", "World:Awake", "Popup:Awake", "Popup:OnEnable"}));
}

// Each case breaks one rule, and the error has to say where. The place is a path of node names
// from the root, with "?" for a node that has no name. Values of a near type are refused too: 1
// does not pass for true, and 1.5 is not cut to layer 1.
TEST_F(TemplateTest, ErrorsNameTheTemplateAndNodeAndCreateNothing)
{
    struct Case
    {
        const char* what;
        const char* json;
        // Only a part of the full text, since the check searches for it. Most cases leave out the
        // leading template name.
        const char* message;
    };
    const Case cases[] = {
        {"unknown kind", R"({"name": "Root", "children": [{"name": "Child", "components": [{"kind": "Sparkle"}]}]})",
         "template 'Bad': node 'Root/Child': unknown component kind 'Sparkle'"},
        {"no name", R"({"name": "Root", "children": [{"active": true}]})", "node 'Root/?': a node needs a \"name\""},
        {"bad vector", R"({"name": "Root", "transform": {"position": [1]}})", "'position' must be an array"},
        {"bad active", R"({"name": "Root", "active": 1})", "\"active\" must be true or false"},
        {"bad layer", R"({"name": "Root", "layer": 1.5})", "\"layer\" must be an integer"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The Journal is shared between the cases, so a leftover entry would be blamed on the
        // wrong one.
        Journal().clear();
        try
        {
            Templates::InstantiateJson(nlohmann::json::parse(c.json), nullptr, "Bad");
            // Records the failure without leaving the loop, so the object count and the Journal
            // are still checked for this case.
            ADD_FAILURE() << "no error";
        }
        catch (const TemplateError& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(World::Instance().ObjectCount(), 0u);
        EXPECT_TRUE(Journal().empty());
    }
}

// The reader that throws belongs to Leaf, which comes after Root and its Probe in the tree. The
// failure must therefore take the earlier part of the copy with it, and do so without a callback
// on a component that was never awake.
TEST_F(TemplateTest, AThrowingReaderLeavesNoPartialCopy)
{
    // Registers the Probe class under a second kind with its own reader. The reader throws a plain
    // runtime_error, and the test expects it back as a TemplateError with the node path and the
    // kind put in front.
    ComponentRegistry::Register<Probe>("Strict", [](Probe&, const nlohmann::json& props, TemplateContext&) {
        if (!props.contains("size"))
            throw std::runtime_error("size missing");
    });
    auto json = nlohmann::json::parse(
        R"({"name": "Root", "components": [{"kind": "Probe"}], "children": [{"name": "Leaf", "components": [{"kind": "Strict"}]}]})");
    try
    {
        Templates::InstantiateJson(json, nullptr, "Partial");
        ADD_FAILURE() << "no error";
    }
    catch (const TemplateError& e)
    {
        EXPECT_NE(std::string(e.what()).find("node 'Root/Leaf': component 'Strict': size missing"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(World::Instance().ObjectCount(), 0u);
    EXPECT_TRUE(Journal().empty()); // no Awake, no OnDestroy
}

// Separates two outcomes. A file that does not exist or a path that climbs out of the data root
// throws, while an existing file that holds no template gives nullptr. Levels/1.json is valid
// JSON, but its top level is an array and not a node object.
TEST_F(TemplateTest, PathsThatNameNoTemplate)
{
    mData.Write("Textures/ball.png", "\x89PNG");
    mData.Write("Levels/1.json", "[1, 2]");
    EXPECT_THROW(Templates::Instantiate("UI/Prefabs/missing"), TemplateError);
    EXPECT_THROW(Templates::Instantiate("../outside"), TemplateError);
    EXPECT_EQ(Templates::Instantiate("Textures/ball.png"), nullptr);
    EXPECT_EQ(Templates::Instantiate("Levels/1"), nullptr);
    EXPECT_FALSE(Templates::IsTemplate("Levels/1"));
    EXPECT_EQ(World::Instance().ObjectCount(), 0u);
}

// Both folders hold the same relative path with different content, so a cached entry that outlived
// the change of root would show up as "First" again.
TEST_F(TemplateTest, ChangingTheDataRootForgetsCachedTemplates)
{
    mData.Write("which.json", R"({"name": "First"})");
    EXPECT_EQ(Templates::Instantiate("which")->Name(), "First");
    TempDir other;
    other.Write("which.json", R"({"name": "Second"})");
    Resources::SetDataRoot(other.Path());
    EXPECT_EQ(Templates::Instantiate("which")->Name(), "Second");
}

// Two copies of a two-node template make 4 objects. Renaming Leaf in one copy must leave the name
// in the other, which is why b is still searched for "Leaf".
TEST_F(TemplateTest, EachCopyIsIndependent)
{
    mData.Write("small.json", R"({"name": "Small", "children": [{"name": "Leaf"}]})");
    GameObject* a = Templates::Instantiate("small");
    GameObject* b = Templates::Instantiate("small");
    ASSERT_TRUE(a && b);
    a->GetTransform()->Find("Leaf")->GetGameObject()->SetName("Renamed");
    EXPECT_NE(b->GetTransform()->Find("Leaf"), nullptr);
    EXPECT_EQ(World::Instance().ObjectCount(), 4u);
}

class Cell : public Component, public MessageReceiver
{
public:
    std::vector<std::string> got;
    void OnMessage(std::string_view name, const std::any& arg) override
    {
        // any_cast needs the exact type and throws on a mismatch. The senders therefore wrap the
        // text in std::string, as a bare literal would arrive as const char*.
        if (name == "OnCellDataCreated")
            got.push_back(std::any_cast<std::string>(arg));
        else if (name == "Explode")
            throw std::runtime_error("bad cell");
    }
};

// The result counts the receivers reached. The object holds a Probe and two Cells, and Probe is
// not counted, so the answer is 2 and not 3.
TEST_F(TemplateTest, NamedMessagesReachReceiversOnly)
{
    GameObject* go = GameObject::Create("cell");
    go->AddComponent<Probe>();
    auto* a = go->AddComponent<Cell>();
    auto* b = go->AddComponent<Cell>();
    EXPECT_EQ(SendNamedMessage(go, "OnCellDataCreated", std::string("row 3")), 2);
    EXPECT_EQ(a->got, (Strings{"row 3"}));
    EXPECT_EQ(b->got, (Strings{"row 3"}));
    EXPECT_EQ(SendNamedMessage(go, "Explode"), 2); // both still reached though each throws
    // No frame passes between this call and the next message, so a destroyed component has to stop
    // receiving at once.
    Destroy(b);
    EXPECT_EQ(SendNamedMessage(go, "OnCellDataCreated", std::string("row 4")), 1);
    EXPECT_EQ(SendNamedMessage(nullptr, "OnCellDataCreated"), 0);
}
} // namespace
