/*
 * Starts MD5 jobs that hash on a worker thread, runs engine frames by hand and checks that the
 * result comes back through a callback on the thread running those frames. A job shows itself as a
 * named game object, so the tests look that object up to learn whether a job is still alive. The
 * callbacks write into locals of the test by reference, so a job has to be finished or destroyed
 * before its test returns.
 */
#include "framework/CryptUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace
{

using engine::Engine;
using engine::GameObject;

class Md5ThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::Log::SetStderrEnabled(false);
        Engine::Instance().ResetForTests();
    }
    void TearDown() override
    {
        Engine::Instance().ResetForTests();
        engine::Log::SetStderrEnabled(true);
    }

    // Runs frames until pred holds; the frame cap only guards against a hang.
    template <typename Pred> static bool RunFramesUntil(Pred pred)
    {
        // The condition is tested before each frame, so one that already holds runs no frame, and
        // the yield gives the worker a chance to finish between frames.
        for (int i = 0; i < 200000 && !pred(); ++i)
        {
            Engine::Instance().RunFrames(1);
            std::this_thread::yield();
        }
        return pred();
    }
};

TEST_F(Md5ThreadTest, HashArrivesOnTheMainThreadAndTheObjectGoes)
{
    std::string hash;
    std::thread::id thread;
    int calls = 0;
    CryptUtils::Md5Asyn(CryptUtils::Bytes{'a', 'b', 'c'},
                        [&](const std::string& h)
                        {
                            hash = h;
                            thread = std::this_thread::get_id();
                            ++calls;
                        });
    GameObject* object = GameObject::Find("__MD5Thread__");
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsDontDestroyOnLoad());
    EXPECT_EQ(calls, 0) << "never during the call that starts the job";

    ASSERT_TRUE(RunFramesUntil([&] { return calls > 0; }));
    EXPECT_EQ(hash, "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_EQ(GameObject::Find("__MD5Thread__"), nullptr);
    Engine::Instance().RunFrames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(Md5ThreadTest, OverlappingJobsEachGetTheirOwnHash)
{
    std::string first, second;
    // 3 << 20 is 3145728 bytes, enough work that the short job started next is likely to overtake
    // this one.
    CryptUtils::Md5Asyn(CryptUtils::Bytes(3 << 20, 0x42), [&](const std::string& h) { first = h; });
    CryptUtils::Md5Asyn(CryptUtils::Bytes{'a', 'b', 'c'}, [&](const std::string& h) { second = h; });
    // Without a callback this job leaves no result to wait for, so the loop below watches for its
    // object to disappear as well.
    CryptUtils::Md5Asyn(CryptUtils::Bytes{1}, nullptr);
    ASSERT_TRUE(RunFramesUntil(
        [&] { return !first.empty() && !second.empty() && !GameObject::Find("__MD5Thread__"); }));
    EXPECT_EQ(first, CryptUtils::Md5(CryptUtils::Bytes(3 << 20, 0x42)));
    EXPECT_EQ(second, "900150983CD24FB0D6963F7D28E17F72");
}

TEST_F(Md5ThreadTest, FileFormReadsFirstAndAMissingFileStartsNothing)
{
    const auto path = std::filesystem::temp_directory_path() / ("brekka-md5-" + std::to_string(::getpid()));
    // The temporary stream closes at the end of this statement, which hands over the three bytes
    // before the file is read.
    std::ofstream(path, std::ios::binary) << "abc";
    std::string hash;
    CryptUtils::Md5FromFileAsyn(path.string(), [&](const std::string& h) { hash = h; });
    // The file was read at the call: removing it now changes nothing.
    std::filesystem::remove(path);
    ASSERT_TRUE(RunFramesUntil([&] { return !hash.empty(); }));
    EXPECT_EQ(hash, "900150983CD24FB0D6963F7D28E17F72");

    bool called = false;
    // The failure is thrown by the call itself, so no object is left behind and no later frame can
    // deliver a callback.
    EXPECT_THROW(CryptUtils::Md5FromFileAsyn(path.string(), [&](const std::string&) { called = true; }),
                 CryptError);
    EXPECT_EQ(GameObject::Find("__MD5Thread__"), nullptr);
    Engine::Instance().RunFrames(2);
    EXPECT_FALSE(called);
}

TEST_F(Md5ThreadTest, SurvivesASceneLoad)
{
    engine::SceneManager::Register("Md5ThreadTestScene", [](engine::Scene&) {});
    std::string hash;
    CryptUtils::Md5Asyn(CryptUtils::Bytes(1 << 20, 7), [&](const std::string& h) { hash = h; });
    ASSERT_TRUE(engine::SceneManager::LoadScene("Md5ThreadTestScene"));
    EXPECT_NE(GameObject::Find("__MD5Thread__"), nullptr);
    ASSERT_TRUE(RunFramesUntil([&] { return !hash.empty(); }));
}

TEST_F(Md5ThreadTest, DestroyedEarlyJoinsTheWorkerWithoutCallingBack)
{
    bool called = false;
    // 8 MiB keeps the worker busy, so that the reset below is meant to hit a running job.
    CryptUtils::Md5Asyn(CryptUtils::Bytes(8 << 20, 1), [&](const std::string&) { called = true; });
    Engine::Instance().RunFrames(1); // Start: the worker runs
    engine::World::Instance().Reset();
    EXPECT_EQ(GameObject::Find("__MD5Thread__"), nullptr);
    Engine::Instance().RunFrames(2);
    EXPECT_FALSE(called);
}

} // namespace
