// A headless run of a small demo screen built from the UI kit: buttons, a
// 200-cell lazy list, a toast, the waiting dialog and a popup, driven by a
// scripted input file. It checks what the taps did and leaves screenshots in
// <build>/screenshots/uidemo for people to look at.

#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <string>

#include "engine/core/DelayedCalls.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/NamedMessage.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Display.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputScript.h"
#include "engine/ui/InputSystem.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKinds.h"
#include "framework/CustomButton.h"
#include "framework/FrameworkKinds.h"
#include "framework/PopupPanel.h"
#include "framework/ScrollRectSwapperGrid.h"
#include "framework/Tips.h"
#include "framework/WaittingDialog.h"
#include "tests/support/UIDemoScreen.h"

using namespace engine;

namespace
{
using namespace uidemo;

std::filesystem::path ShotDir()
{
    return std::filesystem::path(BREKKA_BINARY_ROOT) / "screenshots" / "uidemo";
}
} // namespace

TEST(UIDemo, ScriptedTapsDriveTheWholeKit)
{
    Engine::Instance().ResetForTests();
    EventSystem::Instance().Reset();
    UIKinds::RegisterAll();
    RegisterFrameworkKinds();
    std::filesystem::remove_all(ShotDir());

    DisplayOptions options;
    options.headless = true;
    options.screenshotDir = ShotDir().string();
    ASSERT_TRUE(Display::Instance().Open(options));

    GameObject* canvasObject = GameObject::CreateUI("Canvas");
    canvasObject->AddComponent<Canvas>();
    Demo demo;
    BuildDemo(demo, canvasObject->GetTransform());
    EXPECT_EQ(demo.cells, 15); // five lines of three in view, plus one line below

    // Screen coordinates: y down from the top of the 768 x 1366 screen.
    const char* script = R"(
        10  screenshot 01-start
        20  tap 194 263          # toast
        40  screenshot 02-toast
        60  drag 384 760 384 380 30
        100 screenshot 03-list-scrolled
        130 tap 300 600          # a cell
        200 tap 574 263          # waiting dialog
        230 screenshot 04-waiting
        240 tap 384 1203         # blocked by the dialog: nothing
        330 tap 384 1203         # popup
        360 screenshot 05-popup
        380 tap 384 813          # close
        384 tap 384 813          # a second tap while it leaves: nothing
        392 screenshot 06-popup-leaving
        420 screenshot 07-popup-gone
        430 quit
    )";
    std::string error;
    auto parsed = InputScript::Parse(script, error);
    ASSERT_TRUE(parsed) << error;
    InputSystem::Instance().SetScript(*parsed);
    Engine::Instance().Run(600);

    EXPECT_GT(demo.cells, 15); // the drag brought more lines into view
    EXPECT_EQ(demo.cellClicks, 1);
    EXPECT_EQ(WaittingDialog::Live(), nullptr);
    EXPECT_EQ(demo.popupsOpened, 1); // the tap under the waiting dialog opened nothing
    EXPECT_EQ(demo.closes, 1);        // the second tap on the leaving popup ran nothing
    EXPECT_FALSE(demo.popup);
    for (const char* shot : {"01-start", "02-toast", "03-list-scrolled", "04-waiting", "05-popup", "06-popup-leaving",
                             "07-popup-gone"})
        EXPECT_TRUE(std::filesystem::exists(ShotDir() / (std::string(shot) + ".png"))) << shot;

    InputSystem::Instance().ClearScript();
    Display::Instance().Close();
    Engine::Instance().ResetForTests();
}
