// Each popup's screen template holds every node its code looks up, with the
// part the code uses on it; and a headless run leaves a screenshot of each
// popup in <build>/screenshots/popups for people to look at.

#include <filesystem>

#include "PopupFixture.h"

#include "engine/ui/Display.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "framework/VornUtils.h"
#include "game/DieReborn.h"
#include "game/DieSkip.h"
#include "game/FinishDiamond.h"
#include "game/FinishNormal.h"
#include "game/ItemManager.h"
#include "game/SkinGift.h"

namespace
{

// Names the component a node must carry. Any asks for the node's presence alone.
enum class Part
{
    Any,
    Text,
    Button,
    Image,
};

struct NodeUse
{
    const char* name;
    Part part;
};

struct TemplateCase
{
    const char* path;
    std::vector<NodeUse> nodes;
};

// Appended to the list of each template below, so these two nodes are not repeated in the rows.
const std::vector<NodeUse> kCommon = {{"background", Part::Any}, {"Image", Part::Any}};

// One row per popup, with the path taken from the popup's own constant so that the test follows a
// moved template. A name may need different parts in different popups: SkipLabel is a button in
// DieReborn but a text in DieSkip. A node that popup code starts to look up needs an entry here to
// be covered.
const TemplateCase kTemplates[] = {
    {FinishNormal::kTemplate,
     {{"Title", Part::Any},
      {"TitleLabel", Part::Text},
      {"Light", Part::Any},
      {"LevelLabel", Part::Text},
      {"CurScoreNode", Part::Any},
      {"ScoreIntroLabel", Part::Text},
      {"ScoreCountLabel", Part::Text},
      {"MaxScoreNode", Part::Any},
      {"HighScoreCountLabel", Part::Text},
      {"NextBtn", Part::Button},
      {"NextLabel", Part::Text},
      {"DailyBtn", Part::Button},
      {"DailyLabel", Part::Text},
      {"HomeBtn", Part::Button},
      {"Crown2", Part::Any}}},
    {FinishDiamond::kTemplate,
     {{"Title", Part::Any},
      {"TitleLabel", Part::Text},
      {"Light", Part::Any},
      {"IntroLabel1", Part::Text},
      {"DiamondNode", Part::Any},
      {"IntroLabel2", Part::Any},
      {"Diamond2", Part::Any},
      {"DiamondCountLabel", Part::Any},
      {"DoubleBtn", Part::Button},
      {"DoubleLabel", Part::Text},
      {"NextBtn", Part::Button},
      {"NextLabel", Part::Text},
      {"HomeBtn", Part::Button}}},
    {SkinGift::kTemplate,
     {{"TitleLabel", Part::Text},
      {"BallIcon", Part::Image},
      {"DeskIcon", Part::Image},
      {"SureBtn", Part::Button},
      {"SureLabel", Part::Text},
      {"CancelBtn", Part::Button}}},
    {DieReborn::kTemplate,
     {{"LevelLabel", Part::Text},
      {"CurScoreNode", Part::Any},
      {"IntroLabel1", Part::Text},
      {"ScoreLabel", Part::Text},
      {"RebornLayer", Part::Any},
      {"CountDownLabel", Part::Text},
      {"RebornLabel", Part::Text},
      {"RebornBtn", Part::Button},
      {"SkipLabel", Part::Button},
      {"RebornBg1", Part::Any},
      {"HeartBg", Part::Any},
      {"BallCountLabel", Part::Any}}},
    {DieSkip::kTemplate,
     {{"LevelLabel", Part::Text},
      {"Title", Part::Any},
      {"CompletedLabel", Part::Text},
      {"CurScoreNode", Part::Any},
      {"IntroLabel1", Part::Text},
      {"ScoreLabel", Part::Text},
      {"HighScoreNode", Part::Any},
      {"HighScoreCountLabel", Part::Text},
      {"SkipBtn", Part::Button},
      {"SkipLabel", Part::Text},
      {"ReplayBtn", Part::Button},
      {"HomeBtn", Part::Button},
      {"Crown", Part::Any}}},
};

using TemplatesTest = PopupTest;

TEST_F(TemplatesTest, EveryNodeTheCodeUsesIsThereWithItsPart)
{
    for (const TemplateCase& c : kTemplates)
    {
        SCOPED_TRACE(c.path);
        engine::GameObject* root = VornUtils::Instantiate(c.path, Parent());
        ASSERT_NE(root, nullptr);
        EXPECT_NE(root->GetComponent<engine::CanvasGroup>(), nullptr);
        // A copy, because the table is const and the common nodes are joined to it for this
        // template alone.
        std::vector<NodeUse> nodes = c.nodes;
        nodes.insert(nodes.end(), kCommon.begin(), kCommon.end());
        for (const NodeUse& n : nodes)
        {
            engine::GameObject* go = VornUtils::FindGameObjectByNameInAllChildren(root, n.name);
            // The checks below dereference the node, so a missing one ends the test here, and the
            // templates after it are not examined in that run.
            ASSERT_NE(go, nullptr) << n.name;
            switch (n.part)
            {
            case Part::Text:
                EXPECT_NE(go->GetComponent<engine::Text>(), nullptr) << n.name;
                break;
            case Part::Button:
            {
                EXPECT_NE(go->GetComponent<CustomButton>(), nullptr) << n.name;
                // A tap reaches the button only through a graphic that takes
                // raycasts, on it or below it.
                bool hittable = false;
                // The flag takes in inactive children too, since a button may be hidden in the
                // template and shown later by its popup.
                for (engine::Graphic* g : go->GetComponentsInChildren<engine::Graphic>(true))
                    hittable = hittable || g->raycastTarget;
                EXPECT_TRUE(hittable) << n.name << " cannot be tapped";
                break;
            }
            case Part::Image:
                EXPECT_NE(go->GetComponent<engine::Image>(), nullptr) << n.name;
                break;
            case Part::Any:
                break;
            }
        }
        // Removed at once rather than at the end of a frame, so that the next template is built
        // under a parent without leftovers.
        engine::DestroyImmediate(root);
    }
}

// Clearing, writing and checking the pictures go through this one path, so the three cannot drift
// apart.
std::filesystem::path ShotDir()
{
    return std::filesystem::path(BREKKA_BINARY_ROOT) / "screenshots" / "popups";
}

TEST_F(TemplatesTest, HeadlessScreenshotOfEachPopup)
{
    // A picture left by an earlier run would satisfy the existence check even if this run wrote
    // none.
    std::filesystem::remove_all(ShotDir());
    engine::DisplayOptions options;
    options.headless = true;
    options.screenshotDir = ShotDir().string();
    ASSERT_TRUE(engine::Display::Instance().Open(options));

    Configure(FinishDiamond::kAdSlot, {{"state", 1}, {"open_level", 0}});
    Configure(DieSkip::kSkipSlot, {{"state", 1}, {"open_level", 0}});
    engine::Preferences::Instance().SetInt(GameManager::kCurrentScoreKey, 1280);
    engine::Preferences::Instance().SetInt(GameManager::kMaxScoreKey, 2450);
    AtLevel(9);
    // Forty blocks added and 29 fallen make 29 / 40 = 72.5 %, a partial result rather than an
    // empty or a full one.
    for (int i = 0; i < 40; ++i)
        gm().AddBlock();
    for (int i = 0; i < 29; ++i)
        gm().AddFallBlock();

    // The popup is made by a function so that it comes into being when its turn arrives, not when
    // the table is built. The seconds are how long it plays before the picture is taken.
    struct Shot
    {
        const char* name;
        std::function<EndPopup*()> open;
        float seconds;
    };
    // The times let the opening animations play. The 2.6 s of SkinGift passes its two second delay
    // and the fade, so the cancel button is in the picture. The lambdas capture by reference,
    // which holds because they are called within this test.
    const Shot shots[] = {
        {"FinishNormal", [&] { return FinishNormal::Create(Parent(), nullptr, nullptr); }, 2.4f},
        {"FinishDiamond", [&] { return FinishDiamond::Create(Parent(), nullptr, nullptr); }, 2.4f},
        {"SkinGift",
         [&] {
             return SkinGift::Create(Parent(), ItemManager::Instance().balls().at(4), nullptr, nullptr,
                                     nullptr);
         },
         2.6f},
        {"SkinGift-desk",
         [&] {
             return SkinGift::Create(Parent(), nullptr, ItemManager::Instance().desks().at(1), nullptr,
                                     nullptr);
         },
         2.6f},
        {"DieReborn", [&] { return DieReborn::Create(Parent(), 0, "reward_reborn", nullptr, nullptr); },
         3.2f},
        {"DieSkip", [&] { return DieSkip::Create(Parent(), nullptr, nullptr, nullptr); }, 1.8f},
    };
    for (const Shot& s : shots)
    {
        SCOPED_TRACE(s.name);
        // Set again for each popup, so that each picture starts from the same score whatever the
        // popup before it did.
        gm().CurrentScore = 1280;
        EndPopup* p = s.open();
        ASSERT_NE(p, nullptr);
        p->doPanelClickedAction(true);
        Run(s.seconds);
        engine::Display::Instance().RequestScreenshot(s.name);
        // The request is served while a frame runs, so one more frame has to pass before the file
        // can be looked for.
        Run(kFrame);
        EXPECT_TRUE(std::filesystem::exists(ShotDir() / (std::string(s.name) + ".png")));
        // The next picture must show its own popup alone. SkinGift also comes twice in a row, and
        // Create would return the ball offer again while it lives.
        DestroyPopup(p);
    }
    engine::Display::Instance().Close();
}

} // namespace
