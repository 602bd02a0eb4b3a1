// The development server's cross-promotion routes, over a folder made by the
// test-clip generator: the client reaches "ready" against it.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/platform_promo/PromoFixture.h"
#include "tools/dev-server/DevServer.h"

using namespace promotest;
namespace fs = std::filesystem;

namespace
{

class DevServerPromoTest : public PromoFixture
{
};

TEST_F(DevServerPromoTest, TheClientGetsReadyAgainstGeneratedClips)
{
    const fs::path promo = mDir / "promo";
    const std::string script = std::string(BREKKA_SOURCE_ROOT) + "/tools/gen-test-video/gen-test-video.sh";
    if (std::system(("'" + script + "' '" + promo.string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no ffmpeg to make the test clips";
    std::ofstream(mDir / "secret.txt") << "secret";

    DevServer::Options options;
    options.remoteConfigFile = mDir / "none.json";
    options.promoDir = promo;
    DevServer server(options);
    ASSERT_TRUE(server.Start());

    MoreGameManager* m = StartClient(server.BaseUrl() + "/v1/");
    ASSERT_TRUE(Settle(*m));
    EXPECT_EQ(m->currentState(), MoreGameState::fetchsucceed);
    ASSERT_EQ(m->MoreGameInfos().size(), 2u);
    for (const MoreGameInfo& e : m->MoreGameInfos())
    {
        EXPECT_TRUE(e.completed) << e.identifier;
        EXPECT_EQ(Slurp(e.videoFilePath), Slurp(promo / fs::path(e.videoUrl).filename())) << e.videoUrl;
    }

    // Only plain names inside the folder are served.
    auto outside = engine::WebRequests::Instance().Get(server.BaseUrl() + "/promo/..%2Fsecret.txt");
    ASSERT_TRUE(PumpUntil([&] { return outside->IsDone(); }));
    EXPECT_EQ(outside->StatusCode(), 404);
    server.Stop();
}

} // namespace
