// Seeded mutations of the packaged levels and of the packaged ad-control
// document, each read by the readers the game uses on outside text: the
// level reader and the board builder (with the physics stepping), and the
// document reader with the game state's adoption, slot reads and skin lock
// data. Nothing may crash or trip an assertion, and what is accepted stays
// within the bounds the game promises.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonUtil.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "framework/EconomyLimits.h"
#include "game/AdsControl.h"
#include "game/BrekkaMap.h"
#include "game/GameScene.h"
#include "game/LevelRecord.h"
#include "tests/game_state/GameStateFixture.h"

using Json = nlohmann::ordered_json;

namespace
{

// The seed is fixed so a failure repeats; BREKKA_MUTATION_SEED explores others.
uint32_t Seed()
{
    // An unset or empty variable gives the fixed seed. Text that does not start with a number is
    // read by strtoul as 0, which is then used as the seed.
    if (const char* env = std::getenv("BREKKA_MUTATION_SEED"); env && *env)
        return static_cast<uint32_t>(std::strtoul(env, nullptr, 10));
    return 20260314u;
}

// Produces damaged versions of a JSON document. Every random choice comes from one generator, so a
// result depends on the seed and on all the draws before it; adding or reordering a draw changes
// every later mutation. The description is filled in along the way, so that a failing trace tells
// what was done.
class Mutator
{
public:
    explicit Mutator(uint32_t seed) : mRng(seed) {}

    // Gives 0 to n - 1, so n must be at least 1; callers check for empty containers first. The
    // standard leaves the distribution's method open, so one seed may give other numbers with
    // another standard library.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(mRng); }

    // One mutation of the document's text; `what` says which.
    std::string Mutate(const Json& original, std::string& what)
    {
        // The tree mutations edit this copy and the text mutations start again from the original,
        // so the caller can use the same document for many rounds.
        Json doc = original;
        // Ten equally likely draws: three change one value, and each of the other seven kinds gets
        // one, with 9 falling to the default.
        switch (Below(10))
        {
        case 0:
        case 1:
        case 2:
        {
            Json* v = PickLeaf(doc);
            const Json hostile = Hostile();
            // The description is built before the assignment, while the old value can still be
            // printed.
            what = "value " + (v ? v->dump() : "-") + " -> " + hostile.dump();
            if (v)
                *v = hostile;
            return doc.dump();
        }
        case 3:
        {
            Json* v = PickAny(doc);
            // The braces matter here: {1, 2} becomes an array and {{"a", 1}} an object with one
            // key, so containers as well as plain values take the place of the old node.
            static const Json kinds[] = {nullptr,        true,   false,      "text", Json::array(),
                                         Json::object(), {1, 2}, {{"a", 1}}, 1.5,    "3"};
            const Json& kind = kinds[Below(static_cast<int>(std::size(kinds)))];
            what = "type swap to " + kind.dump();
            if (v)
                *v = kind;
            return doc.dump();
        }
        case 4:
        {
            Json* object = PickContainer(doc, true);
            what = "missing key";
            // With no object found, or an empty one, the document stays as it was and the
            // description names no key. Such a round still tests the unchanged text.
            if (object && !object->empty())
            {
                auto it = object->begin();
                std::advance(it, Below(static_cast<int>(object->size())));
                what += " " + it.key();
                object->erase(it.key());
            }
            return doc.dump();
        }
        case 5:
        {
            Json* array = PickContainer(doc, false);
            what = "repeated entries";
            if (array && !array->empty())
            {
                // The entry is copied out first, because push_back may move the array's storage
                // and leave a reference to one of its own elements dangling.
                const Json copy = (*array)[static_cast<size_t>(Below(static_cast<int>(array->size())))];
                // Adds 1 to 20 copies, with the count drawn once before the loop starts.
                for (int i = 0, n = 1 + Below(20); i < n; ++i)
                    array->push_back(copy);
            }
            return doc.dump();
        }
        case 6:
        {
            std::string text = original.dump();
            // The cut lies between 0 and one less than the length, so at least the last byte is
            // lost, and a cut at 0 leaves empty text.
            const size_t at = static_cast<size_t>(Below(static_cast<int>(text.size())));
            what = "truncated at " + std::to_string(at);
            return text.substr(0, at);
        }
        case 7:
        {
            std::string text = original.dump();
            static const char bytes[] = "{}[]\":,0123456789-+eE. \\\xff\x01";
            what = "bytes changed";
            // Changes one to four bytes in place and keeps the length. A position can be drawn
            // twice or receive the byte it already had, so the text may end up unchanged. The size
            // minus one leaves out the closing zero of the byte list.
            for (int i = 0, n = 1 + Below(4); i < n; ++i)
                text[static_cast<size_t>(Below(static_cast<int>(text.size())))] =
                    bytes[Below(static_cast<int>(sizeof bytes - 1))];
            return text;
        }
        case 8:
        {
            // A deep value ahead of the rest of the object's keys.
            static const int depths[] = {63, 64, 65, 2000, 300000};
            const int depth = depths[Below(static_cast<int>(std::size(depths)))];
            what = "nested " + std::to_string(depth) + " deep";
            std::string text = original.dump();
            // Dropping the first character removes the original's opening brace, so this needs a
            // non-empty object. With depth 2 the text starts {"deep":[[]], and the old keys
            // follow. The reader meets the nesting before any known key.
            return "{\"deep\":" + std::string(static_cast<size_t>(depth), '[') +
                   std::string(static_cast<size_t>(depth), ']') + "," + text.substr(1);
        }
        default:
        {
            // Several values at once, so some hostile values land in accepted documents.
            what = "several values";
            for (int i = 0; i < 3; ++i)
                if (Json* v = PickLeaf(doc))
                {
                    // Leaves are collected again each time, so no pointer outlives a round, and
                    // one leaf may be hit more than once. Replacing a leaf by another leaf keeps
                    // the document's shape.
                    const Json hostile = Hostile();
                    what += " " + v->dump() + "->" + hostile.dump();
                    *v = hostile;
                }
            return doc.dump();
        }
        }
    }

private:
    Json Hostile()
    {
        // Each entry is a plain value, never a container: numbers at or past the ends of float and
        // integer ranges, and strings that a number parser may take, refuse or read only in part.
        static const Json values[] = {
            1e30,         -1e30,    3e38,  -3e38, 1e-40,      0,      -1,     -0.0, 2147483647, -2147483648LL,
            4294967296LL, 9.2e18,   1e308, 10000, 10001,      -10001, 100001, 1000, 1001,       "1e30",
            "-3e38",      "3.4e38", "nan", "NaN", "inf",      "-inf", "1e39", "",   "0x1F",     "1,5",
            " 1",         "1e-50",  "+5",  "-0",  "10000.01", "-1"};
        return values[Below(static_cast<int>(std::size(values)))];
    }

    // Visits a value before its children, in document order, so an index drawn from the list
    // always means the same node for the same document. The pointers last only until the tree is
    // changed.
    template <typename Pred> void Collect(Json& v, std::vector<Json*>& out, Pred keep)
    {
        if (keep(v))
            out.push_back(&v);
        if (v.is_structured())
            for (Json& child : v)
                Collect(child, out, keep);
    }
    Json* Pick(Json& doc, const std::function<bool(const Json&)>& keep)
    {
        std::vector<Json*> all;
        Collect(doc, all, keep);
        // Every matching node is equally likely, so large arrays attract most of the picks. No
        // match gives null and uses up no random draw.
        return all.empty() ? nullptr : all[static_cast<size_t>(Below(static_cast<int>(all.size())))];
    }
    Json* PickLeaf(Json& doc)
    {
        return Pick(doc, [](const Json& v) { return v.is_primitive(); });
    }
    Json* PickAny(Json& doc)
    {
        // The root is told apart by its address, not its value, so a nested value that happens to
        // equal the whole document could still be picked.
        return Pick(doc, [&doc](const Json& v) { return &v != &doc; });
    }
    Json* PickContainer(Json& doc, bool object)
    {
        return Pick(doc, [object](const Json& v) { return object ? v.is_object() : v.is_array(); });
    }

    std::mt19937 mRng;
};

// Runs the readers against a real engine with physics installed, on top of the game state fixture.
// Stderr logging is switched off for the test and on again in TearDown, as the setting outlives
// the fixture.
class MutationTest : public GameStateTest
{
protected:
    void SetUp() override
    {
        engine::Engine::Instance().ResetForTests();
        engine::Physics2D::Install();
        GameStateTest::SetUp();
        engine::Log::SetStderrEnabled(false);
    }
    void TearDown() override
    {
        engine::Log::SetStderrEnabled(true);
        engine::Engine::Instance().ResetForTests();
        GameStateTest::TearDown();
    }
};

TEST_F(MutationTest, MutatedPackagedLevelsAreRefusedOrPlaySafely)
{
    const uint32_t seed = Seed();
    Mutator mutator(seed);
    constexpr int kPerLevel = 24;
    int levels = 0, accepted = 0;
    // The order in which a directory is listed is unspecified and one mutator serves all the
    // levels, so repeating a failure needs the same order as well as the same seed.
    for (const auto& entry : std::filesystem::directory_iterator(engine::Resources::DataRoot() / "Levels"))
    {
        if (entry.path().extension() != ".json")
            continue;
        ++levels;
        const std::string name = "Levels/" + entry.path().stem().string();
        const Json original = *engine::Resources::LoadOrderedJson(name);
        for (int i = 0; i < kPerLevel; ++i)
        {
            std::string what;
            const std::string text = mutator.Mutate(original, what);
            SCOPED_TRACE(name + " #" + std::to_string(i) + " (seed " + std::to_string(seed) + "): " + what);

            // The two ways a level text is read agree.
            const LevelReadResult read = LevelRecord::Read(text, name);
            const engine::JsonRead<Json> jd = engine::ReadJson<Json>(text, engine::kJsonLevelLimits);
            // Reading the text directly must give the same verdict as parsing it and then building
            // a record. The parse result is tested first, because its value may be used only when
            // parsing succeeded.
            ASSERT_EQ(bool(read), jd && LevelRecord::FromJson(*jd.value, name)) << read.error;
            if (!read)
            {
                // A refusal must say why, and the rest of the round needs a record, so it ends
                // here.
                EXPECT_FALSE(read.error.empty());
                continue;
            }
            // The count feeds the last check, which wants more than a tenth accepted: with 40
            // levels that is more than 96 of 960. Without it, a reader that refused everything
            // would pass.
            ++accepted;
            // What is accepted reads back the same from its own text.
            const LevelReadResult again = LevelRecord::Read(read.record->ToText(), name);
            // An accepted record must write text that its own reader accepts again, whatever odd
            // values it took in.
            ASSERT_TRUE(again) << again.error;

            // Built as the level screen builds it, scaled to the board, and played a little.
            engine::GameObject* node = engine::GameObject::Create("__MapNode");
            // A level twice as wide as the board's cell count gets a scale of 0.5 and so still
            // fits. The division relies on the reader refusing a width of zero.
            const float scale = GameScene::kBoardCells / static_cast<float>(read.record->w);
            node->GetTransform()->SetLocalScale({scale, scale, scale});
            std::string error;
            BrekkaMap* map =
                BrekkaMap::CreateByJson(node->GetTransform(), *jd.value, nullptr, false, name, &error);
            ASSERT_NE(map, nullptr) << error;
            // Six ticks of a thirtieth make 0.2 s, in which the physics steps over whatever bodies
            // the builder made from the mutated values.
            for (int f = 0; f < 6; ++f)
                engine::Engine::Instance().Tick(1.0f / 30.0f);
            engine::DestroyImmediate(node);
            // The same document is built a second time in the editing mode and without a parent,
            // so here the map's own object has to be destroyed instead of a node above it.
            BrekkaMap* editing = BrekkaMap::CreateByJson(nullptr, *jd.value, nullptr, true, name, &error);
            ASSERT_NE(editing, nullptr) << error;
            engine::DestroyImmediate(editing->GetGameObject());
        }
    }
    // Guards against a wrong or empty data folder, where the loop would run no rounds and nothing
    // would be tested.
    EXPECT_GE(levels, 40);
    // Enough mutations keep the record readable for the builder to be exercised.
    EXPECT_GT(accepted, levels * kPerLevel / 10);
}

TEST_F(MutationTest, MutatedAdControlDocumentsAreRefusedOrStayWithinBounds)
{
    const uint32_t seed = Seed();
    // Mixing the seed with a constant gives this test a different sequence from the level test,
    // while one number still reproduces both.
    Mutator mutator(seed ^ 0x5EEDu);
    const std::optional<Json> packaged = AdsControl::LoadPackaged();
    ASSERT_TRUE(packaged);
    // These references stay good through the loop because only the GameManager is cleared in each
    // round, not the ItemManager that owns the skins.
    const auto& balls = ItemManager::Instance().balls();
    const auto& desks = ItemManager::Instance().desks();
    int adopted = 0;
    for (int i = 0; i < 600; ++i)
    {
        std::string what;
        const std::string text = mutator.Mutate(*packaged, what);
        SCOPED_TRACE("#" + std::to_string(i) + " (seed " + std::to_string(seed) + "): " + what);
        const engine::JsonRead<Json> doc = engine::ReadJson<Json>(text, engine::kJsonReplyLimits);
        // Text that never becomes a document cannot reach the game state, so the round ends
        // without counting as a failure.
        if (!doc)
            continue;
        // The old state goes before the new reply is set, so a value adopted in one round cannot
        // hide or cause a failure in the next.
        GameManager::Clear();
        platform.remote = *doc.value;
        GameManager& gm = GameManager::getInstance();
        gm.RefreshGameControlJsonData();
        // A parsed document may still be turned down. Those rounds go through the checks below as
        // well, since the values in force must be in range either way.
        adopted += gm.IsGetWWWAdsInfo ? 1 : 0;

        // The answers are ignored, as either is fine for a mutated slot; the reads only have to
        // finish. Banners have a call of their own that takes no slot name.
        for (const AdSlotInfo& slot : AdsControl::Slots())
            if (slot.kind == AdSlotKind::Banner)
                (void)gm.CanShowBanner();
            else
                (void)gm.CheckAdGate(std::string(slot.name));
        EXPECT_GE(gm.BallRadiusRatio, AdsControl::kRadiusRange.min);
        EXPECT_LE(gm.BallRadiusRatio, AdsControl::kRadiusRange.max);
        EXPECT_GE(gm.BallDragRatio, AdsControl::kDragRange.min);
        EXPECT_LE(gm.BallDragRatio, AdsControl::kDragRange.max);
        EXPECT_GE(gm.CrazyShootRate, AdsControl::kCannonRateRange.min);
        EXPECT_LE(gm.CrazyShootRate, AdsControl::kCannonRateRange.max);
        EXPECT_TRUE(gm.PlayType == 1 || gm.PlayType == 2);
        auto check = [](SkinItem& skin)
        {
            // Refreshing comes first, because it is the step that takes lock data from the
            // document just fetched; the getters would otherwise show older values.
            skin.RefreshItemInfos();
            EXPECT_TRUE(economy::IsAmount(skin.GetCost())) << skin.GetCost();
            EXPECT_TRUE(economy::IsAdsCount(skin.GetAdsCount())) << skin.GetAdsCount();
            EXPECT_TRUE(economy::IsLockType(skin.GetLockType())) << skin.GetLockType();
        };
        for (const auto& skin : balls)
            check(*skin);
        for (const auto& skin : desks)
            check(*skin);
    }
    // Most single changes leave a complete document that the game takes over.
    EXPECT_GT(adopted, 100);
}

} // namespace
