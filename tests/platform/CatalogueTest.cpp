/*
 * Checks how the product list is put together from the packaged JSON file, a cached copy in the
 * user directory and catalogues pushed by the native layer, and how single entries are read. The
 * packaged file decides which products exist, while the cache and a push can change their details,
 * such as the price. Files are read when the application is created, so a test arranges them first
 * and calls CreateApp afterwards. A push takes effect at Deliver, which rewrites the cache and
 * raises the update event. Product order is checked along with the content, which is why the JSON
 * type used here keeps insertion order.
 */
#include <fstream>

#include "tests/platform/PlatformFixture.h"

using namespace platformtest;
using Json = nlohmann::ordered_json;

namespace
{

// The packaged catalogue of a test data root, deliberately not in
// alphabetical order so that a sorted map would show.
const char* kLocal = R"({"zz.gift": {"price": "US$4.99", "title": "Gift"},
                        "aa.noads": {"price": "US$2.99", "title": "No Ads"},
                        "mm.hearts": {"price": "US$0.99", "title": "Hearts"}})";

class CatalogueTest : public PlatformFixture
{
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        // The data root and packaged file must be in place before an application exists. SetUp
        // therefore creates none, and each test can still add a cache or remove the file.
        engine::Resources::SetDataRoot(mDir / "data");
        WriteLocal(kLocal);
    }
    void WriteLocal(const std::string& text)
    {
        auto dir = mDir / "data" / "StreamingAssets" / "ChannelProfile" / "android_googleplay";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "productInfo.json", std::ios::binary) << text;
    }
    std::filesystem::path CachePath() const { return mDir / "user" / "ChannelProfile" / "productInfo.json"; }
    void WriteCache(const std::string& text)
    {
        std::filesystem::create_directories(CachePath().parent_path());
        // Cache files begin with the three bytes of the UTF-8 byte order mark. ReadCache returns
        // them too, so its caller has to skip them before parsing.
        std::ofstream(CachePath(), std::ios::binary) << "\xEF\xBB\xBF" << text;
    }
    std::string ReadCache() const
    {
        std::ifstream in(CachePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::vector<std::string> Ids(VornApplication& app)
    {
        std::vector<std::string> out;
        for (const auto& p : app.IapProdcuts())
            out.push_back(p.productId());
        return out;
    }
    static std::vector<std::string> Prices(VornApplication& app)
    {
        std::vector<std::string> out;
        for (const auto& p : app.IapProdcuts())
            out.push_back(p.price());
        return out;
    }
};

TEST_F(CatalogueTest, ProductsKeepTheFileOrderEndToEnd)
{
    auto* app = CreateApp();
    EXPECT_EQ(Ids(*app), (std::vector<std::string>{"zz.gift", "aa.noads", "mm.hearts"}));
    // The price drops the letters in front of the currency sign: "US$4.99" is shown as "$4.99".
    EXPECT_EQ(Prices(*app), (std::vector<std::string>{"$4.99", "$2.99", "$0.99"}));
    // Every id is followed by the separator, the last one included.
    EXPECT_EQ(mLayer->CallsTo("SyncNetIapProducts").at(0).Text(0), "zz.gift#%#aa.noads#%#mm.hearts#%#");
}

TEST_F(CatalogueTest, CachedCatalogueSurvivesOnlyWhenItMatchesThePackagedIds)
{
    struct Case
    {
        const char* name;
        std::string cached;
        // True if the cache file is still there after creation. A refused cache is deleted and the
        // packaged entries are used in its place.
        bool kept;
    };
    // The ids are compared as a set, so a different order is accepted. The row with a missing id
    // still has three entries, which a plain count would let through. The deep and the oversized
    // rows are well-formed JSON with the right ids, so only the limits on nesting and size can
    // refuse them; the large price alone has 2 << 20 = 2097152 characters.
    const Case cases[] = {
        {"same ids, other prices",
         R"({"aa.noads":{"price":"$1"},"zz.gift":{"price":"$2"},"mm.hearts":{"price":"$3"}})", true},
        {"a packaged id missing",
         R"({"zz.gift":{"price":"$2"},"aa.noads":{"price":"$1"},"xx":{"price":"$3"}})", false},
        {"one id more", R"({"zz.gift":{},"aa.noads":{},"mm.hearts":{},"xx":{}})", false},
        {"not parsable", R"({"zz.gift": )", false},
        {"not an object", R"([1, 2, 3])", false},
        // Deep or large text is refused before it is parsed.
        {"nested too deep",
         R"({"zz.gift":{},"aa.noads":{},"mm.hearts":)" + std::string(300000, '[') + std::string(300000, ']') +
             "}",
         false},
        {"over the size limit",
         R"({"zz.gift":{"price":")" + std::string(2u << 20, '1') + R"("},"aa.noads":{},"mm.hearts":{}})",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteCache(c.cached);
        auto* app = CreateApp();
        EXPECT_EQ(std::filesystem::exists(CachePath()), c.kept);
        if (c.kept)
            EXPECT_EQ(Prices(*app), (std::vector<std::string>{"$1", "$2", "$3"})) << "the cached order and prices";
        else
            EXPECT_EQ(Prices(*app), (std::vector<std::string>{"$4.99", "$2.99", "$0.99"}));
        // The application is removed at once, so the next row's CreateApp starts anew and reads
        // the cache written for that row.
        engine::DestroyImmediate(app->GetGameObject());
    }
}

TEST_F(CatalogueTest, PushedCatalogueMergesIntoThePackagedOrderThroughTheCache)
{
    auto* app = CreateApp();
    int updated = 0;
    app->onIapProductUpdated.Subscribe([&] { ++updated; });
    // The push holds one id that is not packaged, which must be dropped, and one that is, which
    // replaces the packaged entry but keeps its second place in the list.
    mLayer->PushProducts(R"({"unknown.id": {"price": "$9"}, "aa.noads": {"price": "HK$8.00", "title": "Sans pub"}})");
    Deliver();
    EXPECT_EQ(updated, 1);
    const std::string cached = ReadCache();
    ASSERT_EQ(cached.substr(0, 3), "\xEF\xBB\xBF");
    Json doc = Json::parse(cached.substr(3));
    std::vector<std::string> keys;
    for (const auto& [k, v] : doc.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"zz.gift", "aa.noads", "mm.hearts"}));
    EXPECT_EQ(Prices(*app), (std::vector<std::string>{"$4.99", "$8.00", "$0.99"}));
    EXPECT_EQ(app->IapProdcuts()[1].title(), "Sans pub");
    // No temporary file may stay beside the cache once the push has been stored.
    EXPECT_FALSE(std::filesystem::exists(CachePath().string() + ".tmp"));

    // A later push that leaves the product out brings back the packaged entry.
    mLayer->PushProducts(R"({"zz.gift": {"price": "$3"}})");
    Deliver();
    EXPECT_EQ(Prices(*app), (std::vector<std::string>{"$3", "$2.99", "$0.99"}));
}

TEST_F(CatalogueTest, UnusablePushChangesNothing)
{
    auto* app = CreateApp();
    int updated = 0;
    app->onIapProductUpdated.Subscribe([&] { ++updated; });
    // This text and the large one below are valid JSON and name a packaged product, so they would
    // change its price if the limits did not stop them first.
    const std::string deep =
        R"({"aa.noads":{"price":"$1"},"x":)" + std::string(300000, '[') + std::string(300000, ']') + "}";
    const std::string large = R"({"aa.noads":{"price":")" + std::string(2u << 20, '1') + R"("}})";
    for (const std::string& bad : {std::string("not json"), std::string("[1]"), std::string(), deep, large})
    {
        mLayer->PushProducts(bad);
        Deliver();
    }
    // A refused push must leave both traces out: no update event and no cache file.
    EXPECT_EQ(updated, 0);
    EXPECT_FALSE(std::filesystem::exists(CachePath()));
}

TEST_F(CatalogueTest, MissingCatalogueGivesAnEmptyListAndOneError)
{
    std::filesystem::remove_all(mDir / "data" / "StreamingAssets");
    auto* app = CreateApp();
    EXPECT_TRUE(app->IapProdcuts().empty());
    // Without products the sync call is left out entirely instead of being sent with an empty
    // list.
    EXPECT_TRUE(mLayer->CallsTo("SyncNetIapProducts").empty());
    EXPECT_TRUE(Logged("StreamingAssets/ChannelProfile 中 【android_googleplay】 的渠道信息缺失，请检查！"));
}

// Needs no fixture, because a product is built directly from an id and one JSON entry.
TEST(IapProductTest, PriceAndPeriodFields)
{
    struct Case
    {
        const char* entry;
        const char* price;
        int trialCount, trialUnit, subCount, subUnit;
    };
    // The last four numbers are a count and a unit for the trial and then for the subscription.
    // Units are 0 for D, 1 for W, 2 for M and 3 for Y, in either letter case, so "P3D" gives 3 and
    // 0, and "p2w" gives 2 and 1. Missing or malformed periods give 0 and 0; since 0 is also the
    // unit for days, only the count tells whether a period is set. A numeric price is turned into
    // text.
    const Case cases[] = {
        {R"({"price": "HK$8.00"})", "$8.00", 0, 0, 0, 0},
        {R"({"price": "¥6"})", "¥6", 0, 0, 0, 0},
        {R"({})", "Not configured", 0, 0, 0, 0},
        {R"({"price": 5})", "5", 0, 0, 0, 0},
        {R"({"freeTrialPeriod": "P3D", "subscriptionPeriod": "P1Y"})", "Not configured", 3, 0, 1, 3},
        {R"({"freeTrialPeriod": "p2w", "subscriptionPeriod": "P1M"})", "Not configured", 2, 1, 1, 2},
        {R"({"freeTrialPeriod": "P", "subscriptionPeriod": "PXD"})", "Not configured", 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        VornApplication::IapProduct p("id", Json::parse(c.entry));
        EXPECT_EQ(p.price(), c.price);
        EXPECT_EQ(p.FreeTrialCount(), c.trialCount);
        EXPECT_EQ(p.FreeTrialUnit(), c.trialUnit);
        EXPECT_EQ(p.SubscriptionCount(), c.subCount);
        EXPECT_EQ(p.SubscriptionUnit(), c.subUnit);
        EXPECT_EQ(p.title(), "Not configured");
        // The stored entry comes back unchanged, even where price() shortens its text or fills in
        // a default.
        EXPECT_EQ(p.generateOriginalJsonData(), Json::parse(c.entry));
    }
}

} // namespace
