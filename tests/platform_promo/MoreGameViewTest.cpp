// A headless run of the promotion view: the client downloads a generated
// test clip from the loopback service, the view is made from its screen
// template and plays the clip in a loop. Leaves a screenshot in
// <build>/screenshots/promo for people to look at.

#include <cstdlib>
#include <filesystem>

#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Display.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKinds.h"
#include "engine/ui/VideoImage.h"
#include "tests/platform_promo/PromoFixture.h"

using namespace promotest;
namespace fs = std::filesystem;

namespace
{

// The first test deletes this whole folder before it draws, so nothing worth keeping may be put
// here.
fs::path ShotDir()
{
    return fs::path(BREKKA_BINARY_ROOT) / "screenshots" / "promo";
}

class MoreGameViewTest : public PromoFixture
{
protected:
    void SetUp() override
    {
        // The base runs first because it provides mDir, where the clip is written.
        PromoFixture::SetUp();
        const fs::path clip = mDir / "clip.mp4";
        const std::string command =
            "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=160x90:rate=15 -t 2 "
            "-pix_fmt yuv420p -c:v mpeg4 -q:v 3 '" +
            clip.string() + "'";
        // A skip here ends SetUp and keeps the test body from running, but TearDown still follows,
        // so it has to cope with a half-finished setup.
        if (std::system(command.c_str()) != 0)
            GTEST_SKIP() << "no ffmpeg to make the test clip";
        // The bytes are kept in memory and the file is deleted, so the clip reaches the client
        // through the loopback service and not from this path.
        mClip = Slurp(clip);
        fs::remove(clip);
    }
    void TearDown() override
    {
        // The decode test opens no display, hence the check. The display closes before the base
        // takes down what SetUp built first.
        if (engine::Display::Instance().IsOpen())
            engine::Display::Instance().Close();
        PromoFixture::TearDown();
    }

    std::string mClip;
};

TEST_F(MoreGameViewTest, TheViewPlaysTheDownloadedClipInALoop)
{
    ServeVideo("clip.mp4", 200, mClip);
    // The digest is computed from the very bytes served, so the download matches its list entry.
    Json game = Game("ball", "clip.mp4", Md5(mClip));
    game["title"] = "Brick Ball";
    game["description"] = "Knock every brick down.";
    ServeList(200, Reply(Json::array({game})));
    MoreGameManager* m = StartClient();
    ASSERT_TRUE(Settle(*m));
    ASSERT_EQ(m->currentState(), MoreGameState::fetchsucceed);
    ASSERT_TRUE(m->IsReady());

    // Old pictures go first; otherwise the file check at the end could pass on one from an earlier
    // run.
    fs::remove_all(ShotDir());
    engine::EventSystem::Instance().Reset();
    engine::UIKinds::RegisterAll();
    engine::DisplayOptions options;
    options.headless = true;
    options.screenshotDir = ShotDir().string();
    ASSERT_TRUE(engine::Display::Instance().Open(options));
    engine::GameObject* canvas = engine::GameObject::CreateUI("Canvas");
    canvas->AddComponent<engine::Canvas>();

    MoreGameView* view = m->ShowWithSite("", canvas->GetTransform());
    ASSERT_NE(view, nullptr);
    engine::VideoImage* player = view->VideoPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->IsPlaying());
    // The clip is 160 x 90; the texture has the "VideoPlayer" node's size.
    const engine::Vec2 rect = player->GetGameObject()->GetRectTransform()->Size();
    auto* image = player->GetGameObject()->GetComponent<engine::RawImage>();
    ASSERT_NE(image->texture, nullptr);
    EXPECT_EQ(image->texture, player->Texture());
    // The node's size may have a fraction; the cast drops it, as whole pixels are compared.
    EXPECT_EQ(player->Texture()->Width(), static_cast<int>(rect.x));
    EXPECT_EQ(player->Texture()->Height(), static_cast<int>(rect.y));
    EXPECT_EQ(player->Decoder().Width(), static_cast<int>(rect.x));
    // Guards the size checks: if the node happened to be 160 wide, they would pass without any
    // scaling.
    EXPECT_NE(player->Decoder().Width(), 160);
    EXPECT_EQ(player->UploadCount(), 1u);

    // A frame whose serial has not changed is not uploaded again.
    for (int i = 0; i < 5; ++i)
        engine::Engine::Instance().Tick(0.0f);
    EXPECT_EQ(player->UploadCount(), 1u);

    // 2.5 s at 15 frames a second: past the end of the 2 s clip, so it has looped.
    for (int i = 0; i < 37; ++i)
        engine::Engine::Instance().Tick(1.0f / 15.0f);
    // The 37 ticks cover about 2.47 s. The bound of 20 leaves room for ticks that bring no new
    // frame.
    EXPECT_GT(player->UploadCount(), 20u);
    EXPECT_EQ(player->UploadedSerial(), player->Decoder().FrameSerial());
    // 2 s at 15 frames a second make 30 frames.
    EXPECT_EQ(player->Decoder().FramesPerLoop(), 30);
    // 37 steps from frame 0 wrap to about frame 7 (37 - 30). Without the loop the index would have
    // stayed near 29, so anything below 15 shows the wrap.
    EXPECT_LT(player->Decoder().FrameIndex(), 15);
    EXPECT_FALSE(player->Decoder().IsFinished());

    // The request is only noted here; the next tick draws the frame and writes the file.
    engine::Display::Instance().RequestScreenshot("promo-view");
    engine::Engine::Instance().Tick(1.0f / 15.0f);
    EXPECT_TRUE(fs::exists(ShotDir() / "promo-view.png"));

    m->Hide();
    EXPECT_EQ(MoreGameView::Last(), nullptr);
    // The report travels over the network, so the test pumps until the service has recorded it.
    ASSERT_TRUE(PumpUntil([&] { return Reports().size() == 1; }));
    EXPECT_EQ(Reports()[0].path, "/v1/display");
}

TEST_F(MoreGameViewTest, AClipThatCannotBeDecodedLeavesTheImageBlank)
{
    const std::string junk(4096, 'j');
    // The file already lies under its digest name and the digest is correct, so the bytes fail in
    // the decoder and not in the hash check. No video is scripted: a download would get a 404.
    Store(Md5(junk) + ".mp4", junk);
    ServeList(200, Reply(Json::array({Game("junk", "junk.mp4", Md5(junk))})));
    MoreGameManager* m = StartClient();
    ASSERT_TRUE(Settle(*m));
    engine::GameObject* node = engine::GameObject::CreateUI("Promo");
    engine::GameObject::CreateUI("VideoPlayer", node->GetTransform());
    MoreGameView* view = m->ShowInNode(node);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->VideoPlayer(), nullptr);
    // A decoding failure does not stop the view from being made: view and player exist, but
    // nothing plays and no texture is set.
    EXPECT_FALSE(view->VideoPlayer()->IsPlaying());
    EXPECT_EQ(view->VideoPlayer()->GetGameObject()->GetComponent<engine::RawImage>()->texture, nullptr);
    EXPECT_TRUE(LogContains("moregame: cannot play"));
}

} // namespace
