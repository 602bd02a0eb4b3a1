#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "tests/platform_promo/PromoFixture.h"

using namespace promotest;
namespace fs = std::filesystem;

namespace
{

class MoreGameManagerTest : public PromoFixture
{
};

std::set<std::string> Names(const fs::path& dir)
{
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        out.insert(e.path().filename().string());
    return out;
}

TEST_F(MoreGameManagerTest, FileNamesComeFromTheHashAndTheAddressExtension)
{
    engine::Paths::SetUserDataDir(mDir / "user");
    struct Case
    {
        const char* hash;
        const char* url;
        const char* name; // nullptr: refused
    } cases[] = {
        {"ABC", "https://cdn.example/v/clip.mp4", "ABC.mp4"},
        {"ABC", "https://cdn.example/v/clip.tar.webm?x=1.2#frag.a", "ABC.webm"},
        {"ABC", "https://cdn.example/v.d/noext", "ABC"},
        {"ABC", "https://cdn.example", "ABC"},
        {"../up", "https://cdn.example/a.mp4", nullptr},
        {"a/b", "https://cdn.example/a.mp4", nullptr},
        {"a\\b", "https://cdn.example/a.mp4", nullptr},
        {"..", "https://cdn.example/a.mp4", nullptr},
        {".", "https://cdn.example/a.mp4", nullptr},
        {"", "https://cdn.example/a.mp4", nullptr},
        {"a\nb", "https://cdn.example/a.mp4", nullptr},
        {"ABC", "https://cdn.example/a.m\x01p4", "ABC.mp4"},
    };
    for (const Case& c : cases)
    {
        const auto path = MoreGameManager::VideoFilePathFor(c.hash, c.url);
        if (!c.name)
        {
            EXPECT_FALSE(path) << c.hash;
            continue;
        }
        ASSERT_TRUE(path) << c.hash << " " << c.url;
        EXPECT_EQ(path->filename().string(), c.name) << c.url;
        EXPECT_EQ(path->parent_path(), mDir / "user" / "MoreGame");
    }
    EXPECT_FALSE(MoreGameManager::VideoFilePathFor(std::string(300, 'A'), "https://x/a.mp4"));
}

TEST_F(MoreGameManagerTest, StoredMatchingVideosNeedNoDownloadAndTheHeadersAreSent)
{
    const std::string a = "video bytes A", b = "video bytes B";
    Store(Md5(a) + ".mp4", a);
    Store(Md5(b), b);
    ServeList(200, Reply(Json::array({Game("g1", "a.mp4", Md5(a)), Game("g2", "noext", Md5(b))})));
    VornApplication::SetApplicationIdentifier("com.vorngame.brekka");
    MoreGameManager* m = StartClient();
    EXPECT_EQ(MoreGameManager::Instance(), m);
    EXPECT_EQ(m->currentState(), MoreGameState::fetching);
    ASSERT_TRUE(Settle(*m));

    EXPECT_EQ(m->currentState(), MoreGameState::fetchsucceed);
    ASSERT_EQ(m->MoreGameInfos().size(), 2u);
    for (const MoreGameInfo& e : m->MoreGameInfos())
        EXPECT_TRUE(e.completed) << e.identifier;
    EXPECT_EQ(m->MoreGameInfos()[0].videoFilePath, (VideoDir() / (Md5(a) + ".mp4")).string());
    EXPECT_EQ(m->MoreGameInfos()[1].title, "Title g2");
    EXPECT_EQ(VideoHits("a.mp4") + VideoHits("noext"), 0);
    EXPECT_FALSE(Pending(*m, "OnFetchMoreGame"));
    EXPECT_FALSE(Pending(*m, "OnDownloadVideo"));
    for (const char* line :
         {"moregame 请求完成 等待验证...", "moregame 验证完成 同步视频...", "moregame 准备就绪!!!"})
        EXPECT_TRUE(Logged(line)) << line;

    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& h = requests[0].headers;
    const auto header = [&](const char* name)
    {
        auto it = h.find(name);
        return it == h.end() ? std::string("<none>") : it->second;
    };
    EXPECT_EQ(header("Content-Type"), "application/json");
    EXPECT_EQ(header("channel"), "none"); // no facade on this object
    EXPECT_EQ(header("identifier"), "com.vorngame.brekka");
    EXPECT_EQ(header("internetReachability").rfind("Reach", 0) == 0 ||
                  header("internetReachability") == "NotReachable",
              true);
    for (const char* name : {"systemLanguage", "operatingSystem", "deviceModel"})
        EXPECT_FALSE(header(name).empty() || header(name) == "<none>") << name;
    // The device id is this install's random id, kept across runs.
    const std::string id = header("deviceUniqueIdentifier");
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(MoreGameManager::InstallId(), id);
    EXPECT_EQ(Slurp(mDir / "user" / "install-id"), id + "\n");
}

TEST_F(MoreGameManagerTest, MissingAndCorruptVideosAreDownloadedAndAMatchingOneIsKept)
{
    const std::string missing = "missing clip", corrupt = "corrupt clip", good = "good clip";
    Store(Md5(corrupt) + ".mp4", "damaged bytes");
    Store(Md5(good) + ".mp4", good);
    ServeVideo("missing.mp4", 200, missing);
    ServeVideo("corrupt.mp4", 200, corrupt);
    ServeVideo("good.mp4", 200, good);
    ServeList(200,
              Reply(Json::array({Game("m", "missing.mp4", Md5(missing)),
                                 Game("c", "corrupt.mp4", Md5(corrupt)), Game("g", "good.mp4", Md5(good))})));
    MoreGameManager* m = StartClient();
    ASSERT_TRUE(Settle(*m));

    EXPECT_EQ(m->currentState(), MoreGameState::fetchsucceed);
    EXPECT_EQ(VideoHits("missing.mp4"), 1);
    EXPECT_EQ(VideoHits("corrupt.mp4"), 1);
    EXPECT_EQ(VideoHits("good.mp4"), 0);
    EXPECT_EQ(Slurp(VideoDir() / (Md5(missing) + ".mp4")), missing);
    EXPECT_EQ(Slurp(VideoDir() / (Md5(corrupt) + ".mp4")), corrupt);
    for (const MoreGameInfo& e : m->MoreGameInfos())
        EXPECT_TRUE(e.completed) << e.identifier;
    EXPECT_TRUE(Logged("moregame 视频下载成功:" + (VideoDir() / (Md5(missing) + ".mp4")).string()));
    // Downloads carry a time query and leave no side files behind.
    for (const Recorded& r : Requests())
    {
        if (r.path.rfind("/videos/", 0) == 0)
        {
            EXPECT_EQ(r.query.size(), 14u) << r.query;
        }
    }
    EXPECT_EQ(Names(VideoDir()),
              (std::set<std::string>{Md5(missing) + ".mp4", Md5(corrupt) + ".mp4", Md5(good) + ".mp4"}));
}

TEST_F(MoreGameManagerTest, ADownloadThatDoesNotMatchItsHashIsNotStoredNorRetried)
{
    ServeVideo("bad.mp4", 200, "not the listed bytes");
    ServeList(200, Reply(Json::array({Game("b", "bad.mp4", Md5("the listed bytes"))})));
    MoreGameManager* m = StartClient();
    ASSERT_TRUE(Settle(*m));

    EXPECT_EQ(m->currentState(), MoreGameState::fetchsucceed);
    EXPECT_FALSE(m->MoreGameInfos()[0].completed);
    EXPECT_FALSE(m->IsReady());
    EXPECT_EQ(VideoHits("bad.mp4"), 1);
    EXPECT_FALSE(Pending(*m, "OnDownloadVideo"));
    EXPECT_TRUE(LogContains("not stored"));
    EXPECT_TRUE(Names(VideoDir()).empty());
}

TEST_F(MoreGameManagerTest, HexDigestsMatchInEitherCaseAndAnOversizedVideoIsNotAskedForAgain)
{
    auto lower = [](std::string hex)
    {
        std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::tolower(c); });
        return hex;
    };
    const std::string stored = "stored clip", fetched = "fetched clip";
    Store(lower(Md5(stored)) + ".mp4", stored);
    ServeVideo("fetched.mp4", 200, fetched);
    ServeOversizedVideo("huge.mp4");
    ServeList(200, Reply(Json::array({Game("s", "stored.mp4", lower(Md5(stored))),
                                      Game("f", "fetched.mp4", lower(Md5(fetched))),
                                      Game("h", "huge.mp4", Md5("anything"))})));
    MoreGameManager* m = StartClient();
    ASSERT_TRUE(Settle(*m));

    EXPECT_EQ(m->currentState(), MoreGameState::fetchsucceed);
    ASSERT_EQ(m->MoreGameInfos().size(), 3u);
    EXPECT_TRUE(m->MoreGameInfos()[0].completed);
    EXPECT_TRUE(m->MoreGameInfos()[1].completed);
    EXPECT_FALSE(m->MoreGameInfos()[2].completed);
    EXPECT_EQ(VideoHits("stored.mp4"), 0);
    EXPECT_EQ(VideoHits("fetched.mp4"), 1);
    EXPECT_EQ(Slurp(VideoDir() / (lower(Md5(fetched)) + ".mp4")), fetched);
    // The size refusal is final: no retry is scheduled, and a long wait asks nothing more.
    EXPECT_FALSE(Pending(*m, "OnDownloadVideo"));
    Advance(300);
    PumpRounds(20);
    EXPECT_EQ(VideoHits("huge.mp4"), 1);
    EXPECT_EQ(Names(VideoDir()),
              (std::set<std::string>{lower(Md5(stored)) + ".mp4", lower(Md5(fetched)) + ".mp4"}));
}

TEST_F(MoreGameManagerTest, ListAndVideoFailuresRetryAfterEightThenSixteenSecondsOfGameTime)
{
    const std::string clip = "clip";
    ServeList(500, "busy");
    ServeList(200, Reply(Json::array({Game("g", "clip.mp4", Md5(clip))})));
    ServeVideo("clip.mp4", 404, "gone");
    ServeVideo("clip.mp4", 200, clip);
    MoreGameManager* m = StartClient();
    ASSERT_TRUE(Settle(*m));
    EXPECT_EQ(m->currentState(), MoreGameState::fetchfailed);
    EXPECT_TRUE(LogContains("moregame 获取失败:"));
    EXPECT_TRUE(Pending(*m, "OnFetchMoreGame"));
    EXPECT_EQ(m->NextFetchDelay(), 16);

    Advance(7.9);
    EXPECT_EQ(ListHits(), 1);
    EXPECT_EQ(m->currentState(), MoreGameState::fetchfailed);
    Advance(0.15);
    EXPECT_NE(m->currentState(), MoreGameState::fetchfailed);
    ASSERT_TRUE(PumpUntil([&] { return LogContains("moregame 视频获取失败:"); }));
    EXPECT_EQ(ListHits(), 2);
    EXPECT_EQ(VideoHits("clip.mp4"), 1);
    EXPECT_TRUE(Pending(*m, "OnDownloadVideo"));
    EXPECT_EQ(m->NextFetchDelay(), 32);

    // The video failure fell within the last 0.15 s; its retry is 16 s later.
    Advance(15.9);
    EXPECT_EQ(VideoHits("clip.mp4"), 1);
    Advance(0.15);
    ASSERT_TRUE(PumpUntil([&] { return m->currentState() == MoreGameState::fetchsucceed; }));
    EXPECT_EQ(VideoHits("clip.mp4"), 2);
    EXPECT_TRUE(m->MoreGameInfos()[0].completed);
    EXPECT_EQ(m->NextFetchDelay(), 32); // never reset
}

TEST_F(MoreGameManagerTest, WithoutAnAddressTheFetchRetriesQuietly)
{
    MoreGameManager::SetBaseUrl("");
    engine::GameObject* go = engine::GameObject::Create("Client");
    auto* m = go->AddComponent<MoreGameManager>();
    EXPECT_EQ(m->currentState(), MoreGameState::fetchfailed);
    EXPECT_TRUE(Pending(*m, "OnFetchMoreGame"));
    for (const auto& l : LogLines())
        EXPECT_EQ(l.level, engine::LogLevel::Debug) << l.text;
    Advance(8.05);
    EXPECT_EQ(m->NextFetchDelay(), 32);
}

TEST_F(MoreGameManagerTest, HostileEntriesAreRefusedAndNothingLeavesTheVideoFolder)
{
    const std::string clip = "fine";
    fs::create_directories(mDir / "outside");
    std::ofstream(mDir / "outside" / "secret.txt") << "secret";
    const std::string secretUrl = "file://" + (mDir / "outside" / "secret.txt").string();
    ServeVideo("fine.mp4", 200, clip);
    Json bad = Json::array();
    for (const char* hash : {"../../evil", "sub/evil", "sub\\evil", "..", "", "ev\x01il"})
        bad.push_back(Game("h", "fine.mp4", hash));
    Json fileEntry = Game("file", "x", Md5("secret"));
    fileEntry["videoUrl"] = secretUrl;
    Json ftpEntry = Game("ftp", "x", "FTPHASH");
    ftpEntry["videoUrl"] = "ftp://127.0.0.1/fine.mp4";
    bad.push_back(fileEntry);
    bad.push_back(ftpEntry);
    bad.push_back(Game("ok", "fine.mp4", Md5(clip)));
    ServeList(200, Reply(bad));
    MoreGameManager* m = StartClient();
    ASSERT_TRUE(Settle(*m));

    ASSERT_EQ(m->MoreGameInfos().size(), 1u);
    EXPECT_EQ(m->MoreGameInfos()[0].identifier, "ok");
    EXPECT_EQ(m->currentState(), MoreGameState::fetchsucceed);
    EXPECT_EQ(VideoHits("fine.mp4"), 1);
    EXPECT_EQ(Names(VideoDir()), std::set<std::string>{Md5(clip) + ".mp4"});
    EXPECT_EQ(Names(mDir / "user"), (std::set<std::string>{"MoreGame", "install-id"}));
    EXPECT_EQ(Names(mDir), (std::set<std::string>{"outside", "user"}));
    EXPECT_EQ(Names(mDir / "outside"), std::set<std::string>{"secret.txt"});
}

TEST_F(MoreGameManagerTest, UnusableRepliesEndTheFetchWithoutARetry)
{
    struct Case
    {
        const char* name;
        std::string body;
        std::size_t listed;
    };
    Json missingKey = Game("second", "b.mp4", "HASHB");
    missingKey.erase("site");
    Json nullKey = Game("second", "b.mp4", "HASHB");
    nullKey["title"] = nullptr;
    const Case cases[] = {
        {"status 1", R"({"status":"1","games":[]})", 0},
        {"status as a number",
         Json{{"status", 0}, {"games", Json::array({Game("first", "a.mp4", "HASHA")})}}.dump(), 0},
        {"no games", R"({"status":"0"})", 0},
        {"empty games", R"({"status":"0","games":[]})", 0},
        {"not an object", R"([{"status":"0"}])", 0},
        {"not JSON", "<html>oops</html>", 0},
        // The same oversized or deep list would come back: no retry either.
        {"over the size limit",
         R"({"status":"0","games":[],"pad":")" + std::string(MoreGameManager::kMaxListBytes, 'x') + "\"}", 0},
        {"nested too deep",
         R"({"status":"0","deep":)" + std::string(300000, '[') + std::string(300000, ']') + R"(,"games":[]})",
         0},
        {"missing key", Reply(Json::array({Game("first", "a.mp4", "HASHA"), missingKey})), 1},
        {"null key", Reply(Json::array({Game("first", "a.mp4", "HASHA"), nullKey})), 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResetService();
        ClearLog();
        ServeList(200, c.body);
        MoreGameManager* m = StartClient();
        ASSERT_TRUE(Settle(*m));
        EXPECT_EQ(m->currentState(), MoreGameState::fetching);
        EXPECT_EQ(m->MoreGameInfos().size(), c.listed);
        EXPECT_FALSE(Pending(*m, "OnFetchMoreGame"));
        EXPECT_FALSE(Logged("moregame 验证完成 同步视频..."));
        PumpRounds(20);
        EXPECT_EQ(VideoHits("a.mp4"), 0);
        engine::DestroyImmediate(m->GetGameObject());
    }
}

// --- choosing, showing and reporting ---------------------------------------------

class MoreGameReadyTest : public PromoFixture
{
protected:
    // Three entries, two with a stored video: "A" (site main), "B" (site other); "C" never arrives.
    MoreGameManager* ReadyClient()
    {
        Store(Md5("a") + ".mp4", "a");
        Store(Md5("b") + ".mp4", "b");
        ServeVideo("c.mp4", 500, "down");
        ServeList(200, Reply(Json::array({Game("A", "a.mp4", Md5("a"), "main"),
                                          Game("B", "b.mp4", Md5("b"), "other"),
                                          Game("C", "c.mp4", Md5("c"), "main")})));
        MoreGameManager* m = StartClient();
        EXPECT_TRUE(PumpUntil([&] { return LogContains("moregame 视频获取失败:"); }));
        return m;
    }
};

TEST_F(MoreGameReadyTest, OnlyCompleteEntriesOfTheSiteArePicked)
{
    MoreGameManager* m = ReadyClient();
    std::map<std::string, std::set<std::string>> picked;
    for (int i = 0; i < 64; ++i)
        for (const char* site : {"", "main", "other", "none"})
            if (const MoreGameInfo* e = m->GetValidMoreGameInfo(site))
                picked[site].insert(e->identifier);
    EXPECT_EQ(picked[""], (std::set<std::string>{"A", "B"}));
    EXPECT_EQ(picked["main"], std::set<std::string>{"A"});
    EXPECT_EQ(picked["other"], std::set<std::string>{"B"});
    EXPECT_FALSE(picked.count("none"));
    EXPECT_TRUE(m->IsReady());
    EXPECT_FALSE(m->IsReady("none"));
}

TEST_F(MoreGameReadyTest, AShownViewReportsItsDisplayAndClickAndASecondShowDoesNothing)
{
    MoreGameManager* m = ReadyClient();
    engine::GameObject* node = engine::GameObject::CreateUI("Promo");
    node->AddComponent<engine::Image>();
    auto* button = node->AddComponent<engine::Button>();
    engine::GameObject* title = engine::GameObject::CreateUI("Title", node->GetTransform());
    auto* titleText = title->AddComponent<engine::Text>();
    engine::GameObject* box = engine::GameObject::CreateUI("Box", node->GetTransform());
    auto* descText =
        engine::GameObject::CreateUI("Description", box->GetTransform())->AddComponent<engine::Text>();
    engine::GameObject* player = engine::GameObject::CreateUI("VideoPlayer", box->GetTransform());
    player->AddComponent<engine::RawImage>()->color = engine::Color(0, 0, 0, 0);

    MoreGameView* view = m->ShowInNode("other", node);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(MoreGameView::Last(), view);
    EXPECT_EQ(view->Info().identifier, "B");
    EXPECT_EQ(titleText->GetText(), "Title B");
    EXPECT_EQ(descText->GetText(), "About B");
    EXPECT_EQ(player->GetComponent<engine::RawImage>()->color.a, 1.0f);
    ASSERT_NE(view->VideoPlayer(), nullptr);

    engine::GameObject* other = engine::GameObject::CreateUI("Other");
    EXPECT_EQ(m->ShowInNode(other), nullptr);
    EXPECT_EQ(m->ShowWithSite("", nullptr), nullptr);

    button->onClick.Invoke();
    EXPECT_EQ(mOpened, std::vector<std::string>{"https://games.example/B"});
    ASSERT_TRUE(PumpUntil([&] { return Reports().size() >= 2; }));
    PumpRounds(20);
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    // The two reports travel on separate connections and may arrive in either order.
    if (reports[0].path != "/v1/display")
        std::swap(reports[0], reports[1]);
    EXPECT_EQ(reports[0].path, "/v1/display");
    EXPECT_EQ(reports[0].body, R"({"identifier":"B","videoIdentifier":"v-B"})");
    EXPECT_EQ(reports[1].path, "/v1/click");
    EXPECT_EQ(reports[1].body, R"({"identifier":"B","videoIdentifier":"v-B"})");
    ASSERT_NE(reports[1].headers.find("channel"), reports[1].headers.end());
    EXPECT_EQ(reports[1].headers.find("channel")->second, "none");

    m->Hide();
    EXPECT_EQ(MoreGameView::Last(), nullptr);
    EXPECT_TRUE(node->IsDestroyed());
    EXPECT_NE(m->ShowInNode(other), nullptr);
}

TEST_F(MoreGameReadyTest, NoViewWithoutACompleteEntry)
{
    MoreGameManager* m = ReadyClient();
    engine::GameObject* node = engine::GameObject::CreateUI("Promo");
    EXPECT_EQ(m->ShowInNode("none", node), nullptr);
    EXPECT_EQ(MoreGameView::Last(), nullptr);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(MoreGameManagerTest, TheDefaultOpenerOpensOnlyWebAddresses)
{
    MoreGameManager::SetOpenUrlHandler(nullptr);
    MoreGameManager::OpenUrl("file:///etc/passwd");
    MoreGameManager::OpenUrl("javascript:alert(1)");
    EXPECT_TRUE(LogContains("not opening 'file:///etc/passwd'"));
    EXPECT_TRUE(LogContains("not opening 'javascript:alert(1)'"));
    MoreGameManager::OpenUrl("https://games.example/x"); // the dummy video driver: logged only
    EXPECT_TRUE(LogContains("moregame: open https://games.example/x"));
}

// --- attached by the facade ---------------------------------------------------------

TEST_F(MoreGameManagerTest, TheFacadeAttachesTheClientWithItsChannel)
{
    ServeList(200, R"({"status":"0","games":[]})");
    MoreGameManager::Install(mServer.Url("/v1"));
    VornApplication* app = CreateApp(PlatformBackend::Standalone);
    MoreGameManager* m = app->GetComponent<MoreGameManager>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(MoreGameManager::Instance(), m);
    ASSERT_TRUE(PumpUntil([&] { return Logged("moregame 请求完成 没有MoreGame信息"); }));
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/v1/appLaunch");
    EXPECT_EQ(requests[0].headers.find("channel")->second, ChannelName(app->channel()));
}

} // namespace
