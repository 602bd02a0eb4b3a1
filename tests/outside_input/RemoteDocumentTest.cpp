// The remote ad-control document from a hostile service, through the real
// facade fetch and the game state's adoption: values outside their ranges
// keep the current or the table's value, and documents too deep or too
// large never become a document.

#include <chrono>
#include <mutex>

#include "engine/net/WebRequests.h"
#include "game/AdsControl.h"
#include "game/GameManager.h"
#include "game/GamePlatform.h"
#include "game/ItemManager.h"
#include "tests/platform/PlatformFixture.h"
#include "tests/support/LoopbackServer.h"

using namespace platformtest;
using Json = nlohmann::ordered_json;

namespace
{

// Sends a chosen reply through the whole route: a local server hands out mBody, the facade
// downloads it, and the game state then takes what the facade holds. Tests compare the resulting
// values and log lines.
class RemoteDocumentTest : public PlatformFixture
{
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        // The handler runs on a server thread while the test writes the body on its own, hence the
        // lock. It is registered before the server starts.
        mServer.Server().Get("/RemoteConfiguration/com.vorngame.brekka.config",
                             [this](const httplib::Request&, httplib::Response& res)
                             {
                                 std::lock_guard lock(mMutex);
                                 res.set_content(mBody, "application/json");
                             });
        mServer.Start();
        VornApplication::SetRemoteConfigBaseUrl(mServer.Url(""));
        GamePlatform::Install(nullptr); // the game state asks the live facade
        // Both singletons are emptied after the live facade is put in place, so the state they
        // build next is not left over from a fake platform.
        GameManager::Clear();
        ItemManager::Clear();
        ItemManager::Instance().Initialize();
    }
    void TearDown() override
    {
        GameManager::Clear();
        ItemManager::Clear();
        // Requests still under way are dropped before the server stops, and the server stops
        // before the fixture's body and mutex are destroyed.
        engine::WebRequests::Instance().AbortAll();
        mServer.Stop();
        PlatformFixture::TearDown();
    }

    // The packaged document with the facade's switches, as a service sends it.
    static Json Document()
    {
        Json doc = *AdsControl::LoadPackaged();
        doc["ads"] = true;
        doc["iap"] = true;
        doc["game_run"] = true;
        return doc;
    }

    // Starts the facade on this reply and lets the game state take what it fetched.
    GameManager& Fetch(std::string body)
    {
        {
            // The inner block releases the lock before the request is made. Held any longer, it
            // would block the handler while this thread waits for its reply.
            std::lock_guard lock(mMutex);
            mBody = std::move(body);
        }
        GameManager& gm = GameManager::getInstance();
        VornApplication* app = CreateApp();
        // The counter does two jobs: it counts the events, and its address is the key for
        // subscribing. Both handlers refer to this local, so they are unsubscribed before the
        // function returns.
        int events = 0;
        app->onGetRemoteParamsCompleted.Subscribe(&events, [&] { ++events; });
        app->onGetRemoteParamsError.Subscribe(&events, [&] { ++events; });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Polling here is what moves the request forward. If no reply comes within 20 s the loop
        // ends with a count of 0, and the check below fails instead of the test hanging.
        while (events == 0 && std::chrono::steady_clock::now() < deadline)
            engine::WebRequests::Instance().Poll(20);
        // Success and failure both count, so a refused document passes this check too; tests tell
        // them apart by the state they find afterwards.
        EXPECT_EQ(events, 1);
        app->onGetRemoteParamsCompleted.Unsubscribe(&events);
        app->onGetRemoteParamsError.Unsubscribe(&events);
        // The game state does not follow the facade's events here, so it is told to take the
        // result once the fetch is over.
        gm.RefreshGameControlJsonData();
        return gm;
    }

    testsupport::LoopbackServer mServer;
    std::mutex mMutex;
    std::string mBody;
};

TEST_F(RemoteDocumentTest, TuningOutsideItsRangeKeepsTheCurrentValue)
{
    // Holds one Ball_Config and the four values expected after the fetch. Numbers appear both bare
    // and as strings, since both forms must be understood.
    struct Case
    {
        const char* name;
        Json config;
        float radius, drag, rate;
        int playType;
    };
    // The ends of each range count as inside: a radius of 4 or 0.25 is taken, while 0.2 is not.
    // The cannon rate accepts 0.02 and 2 but refuses 0.001 and 2.5. A refused value leaves the
    // starting 1, 1, 0.1 and 1.
    const Case cases[] = {
        // A radius of 1e30 used to reach the physics and abort at the first shot.
        {"too large",
         {{"Radius", "1e30"}, {"Drag", 4.5}, {"CannonRate", "2.5"}, {"PlayType", 3}},
         1,
         1,
         0.1f,
         1},
        {"too small",
         {{"Radius", "0.2"}, {"Drag", "-1"}, {"CannonRate", "0.001"}, {"PlayType", 0}},
         1,
         1,
         0.1f,
         1},
        {"at the edges",
         {{"Radius", "4"}, {"Drag", 0.25}, {"CannonRate", "0.02"}, {"PlayType", 2}},
         4,
         0.25f,
         0.02f,
         2},
        {"at the other edges",
         {{"Radius", 0.25}, {"Drag", "4"}, {"CannonRate", 2}, {"PlayType", 1}},
         0.25f,
         4,
         2,
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameManager::Clear();
        Json doc = Document();
        doc["Ball_Config"] = c.config;
        GameManager& gm = Fetch(doc.dump());
        // A bad tuning value costs only itself; the document as a whole is still adopted.
        EXPECT_TRUE(gm.IsGetWWWAdsInfo);
        EXPECT_FLOAT_EQ(gm.BallRadiusRatio, c.radius);
        EXPECT_FLOAT_EQ(gm.BallDragRatio, c.drag);
        EXPECT_FLOAT_EQ(gm.CrazyShootRate, c.rate);
        EXPECT_EQ(gm.PlayType, c.playType);
        // The facade object is removed at the end of each case, so the next Fetch creates one that
        // downloads again.
        engine::DestroyImmediate(VornApplication::Current()->GetGameObject());
    }
    // This line comes from the first case, whose radius was 1e30. The log is not cleared between
    // cases, so it can still be found here.
    EXPECT_TRUE(LogContains("\"Ball_Config\".\"Radius\" is not a number from 0.25 to 4; keeping 1"));
}

TEST_F(RemoteDocumentTest, ANegativeOrHugePriceOrCountFallsBackToTheTableEntryByEntry)
{
    // Each array mixes entries inside and outside the range, so the fallback has to work for a
    // single entry. Ball 4 shows it best: its price of 321 applies, while its ad count of 101 and
    // lock type 3 give way to the table's 5 and 2.
    Json doc = Document();
    // A price of -1000000 used to pay the player a million diamonds.
    doc["BallsLockCost"] = Json::array({0, -1000000, 1000001, 2147483647, 321, 0, 0, 0, 0, 0});
    doc["BallsAdsCount"] = Json::array({0, 0, -3, 0, 101, 0, 0, 9, 0, 0});
    doc["BallsLockType"] = Json::array({0, 1, 2, -1, 3, 1, 1, 2, 1, 2});
    doc["DesksLockCost"] = Json::array({0, -5, 250, 300, 350, 1000000});
    GameManager& gm = Fetch(doc.dump());
    ASSERT_TRUE(gm.IsGetWWWAdsInfo);

    const auto& balls = ItemManager::Instance().balls();
    for (const auto& skin : balls)
        skin->RefreshItemInfos();
    // The table: costs 0, 100, 150, 150, 200, ...; ad counts 0, 0, 3, 0, 5, ...; lock types 0, 1, 2, 1, 2,
    // ...
    EXPECT_EQ(balls[1]->GetCost(), 100);
    // 1000001 is one above the highest price, so the table's 150 stands. Desk 5 below asks for
    // exactly 1000000 and gets it.
    EXPECT_EQ(balls[2]->GetCost(), 150);
    EXPECT_EQ(balls[3]->GetCost(), 150);
    EXPECT_EQ(balls[4]->GetCost(), 321) << "an entry in range still applies";
    EXPECT_EQ(balls[2]->GetAdsCount(), 3);
    EXPECT_EQ(balls[4]->GetAdsCount(), 5);
    EXPECT_EQ(balls[7]->GetAdsCount(), 9);
    EXPECT_EQ(balls[3]->GetLockType(), 1);
    EXPECT_EQ(balls[4]->GetLockType(), 2);
    EXPECT_TRUE(balls[9]->GetIsAdsLock()) << "lock type 2 from the document applies";
    const auto& desks = ItemManager::Instance().desks();
    for (const auto& skin : desks)
        skin->RefreshItemInfos();
    // The document asks for -5, so this desk keeps the table's 200.
    EXPECT_EQ(desks[1]->GetCost(), 200);
    EXPECT_EQ(desks[5]->GetCost(), 1000000);
    for (const auto& skin : balls)
    {
        EXPECT_GE(skin->GetCost(), 0);
        EXPECT_GE(skin->GetAdsCount(), 0);
    }
    EXPECT_TRUE(LogContains("\"BallsLockCost\"[1] = -1000000 is out of range; keeping the table's 100"));
}

TEST_F(RemoteDocumentTest, DeepOrOversizedDocumentsLeaveThePackagedOneInPlace)
{
    // The text opens with ads switched off, ahead of the deep value. If anything read before the
    // failure were kept, CanAdsByRemote would turn false.
    const std::string deep = R"({"ads":false,"x":)" + std::string(300000, '[') + std::string(300000, ']') +
                             "," + Document().dump().substr(1);
    Json padded = Document();
    // Two shifted by 20 is 2,097,152 spaces in an otherwise valid document, so only its size can
    // be the ground for refusing it.
    padded["pad"] = std::string(2u << 20, ' ');
    const std::string large = padded.dump();
    for (const std::string* body : {&deep, &large})
    {
        GameManager::Clear();
        // The error line must come from this round's body, so lines left by the previous one are
        // removed first.
        ClearLog();
        GameManager& gm = Fetch(*body);
        EXPECT_FALSE(gm.IsGetWWWAdsInfo);
        EXPECT_EQ(VornApplication::Current()->GetRemoteOriginalJsonData(), nullptr);
        EXPECT_TRUE(VornApplication::Current()->CanAdsByRemote());
        EXPECT_TRUE(LogContains("沃恩云参数 json解析错误:"));
        // The state in force must equal the packaged document in full, not merely lack the remote
        // one.
        EXPECT_EQ(gm.GetAdsJson(), *AdsControl::LoadPackaged());
        engine::DestroyImmediate(VornApplication::Current()->GetGameObject());
    }
}

} // namespace
