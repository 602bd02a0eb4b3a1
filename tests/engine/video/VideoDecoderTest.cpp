/*
 * Runs VideoDecoder on real clips: the suite setup calls the ffmpeg command once to write a moving
 * test pattern, a solid red clip and a sound-only file, then adds a garbage file and a cut-off
 * clip. The tests open these by name, drive the decoder with Advance in seconds and read back the
 * frame index, the serial and the pixels. The index says which frame of the current pass is shown,
 * while the serial grows when the picture changes. The clips sit in one shared folder that is
 * removed after the last test, and without ffmpeg the tests are skipped.
 */
#include "engine/video/VideoDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace
{

namespace fs = std::filesystem;
using engine::VideoDecoder;

// Clips made with the ffmpeg command at test time, in a folder of our own.
class VideoDecoderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The process id in the folder name keeps two runs at the same time from overwriting or
        // deleting each other's clips.
        sDir = fs::temp_directory_path() / ("brekka-video-" + std::to_string(::getpid()));
        fs::create_directories(sDir);
        sHaveFfmpeg = std::system("ffmpeg -version > /dev/null 2>&1") == 0;
        if (!sHaveFfmpeg)
            return;
        const std::string dir = sDir.string();
        const std::string ff = "ffmpeg -hide_banner -loglevel error -y ";
        // The chain stops at the first failing command, so the flag stays true only if all three
        // clips were made. The pattern clip has 10 frames of 0.1 s each; the frame numbers
        // expected below follow from that.
        sHaveFfmpeg =
            std::system((ff + "-f lavfi -i testsrc=size=64x48:rate=10 -t 1 -pix_fmt yuv420p -c:v mpeg4 '" +
                         dir + "/clip.mp4'")
                            .c_str()) == 0 &&
            std::system(
                (ff + "-f lavfi -i color=c=red:size=32x16:rate=5 -t 1 -pix_fmt yuv420p -c:v mpeg4 -q:v 2 '" +
                 dir + "/red.mp4'")
                    .c_str()) == 0 &&
            std::system(
                (ff + "-f lavfi -i sine=frequency=440:duration=0.2 '" + dir + "/tone.wav'").c_str()) == 0;

        // Garbage bytes (a fixed sequence) under a video name.
        std::ofstream garbage(sDir / "garbage.mp4", std::ios::binary);
        std::uint32_t x = 12345;
        for (int i = 0; i < 20000; ++i)
        {
            // Unsigned arithmetic wraps, so the bytes are the same on each run. The top byte is
            // used because the low bits of such a sequence repeat quickly.
            x = x * 1664525u + 1013904223u;
            garbage.put(static_cast<char>(x >> 24));
        }
        garbage.close();

        if (sHaveFfmpeg)
        {
            // The first half of a real clip (its index is at the end).
            std::ifstream in(sDir / "clip.mp4", std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            // The unnamed stream closes at the end of this statement, so the file is complete
            // before a test opens it.
            std::ofstream(sDir / "truncated.mp4", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        }
    }

    static void TearDownTestSuite() { fs::remove_all(sDir); }

    void SetUp() override
    {
        // A skip raised in SetUp also keeps the test body from running, so no test looks for clips
        // that were never made.
        if (!sHaveFfmpeg)
            GTEST_SKIP() << "the ffmpeg command is needed to make the test clips";
    }

    static std::string Clip(const char* name) { return (sDir / name).string(); }

    // Static because the suite setup runs once, before any test object exists, and the tests all
    // read the same folder and flag.
    static inline fs::path sDir;
    static inline bool sHaveFfmpeg = false;
};

TEST_F(VideoDecoderTest, OpensWithTheFirstFrameAndItsSize)
{
    VideoDecoder video;
    ASSERT_TRUE(video.Open(Clip("clip.mp4"))) << video.Error();
    EXPECT_FALSE(video.HasError());
    EXPECT_EQ(video.Width(), 64);
    EXPECT_EQ(video.Height(), 48);
    EXPECT_DOUBLE_EQ(video.FrameRate(), 10.0);
    // Four bytes a pixel and no padding between rows: 64 * 48 * 4 = 12288 bytes.
    EXPECT_EQ(video.CurrentFrame().size(), 64u * 48u * 4u);
    EXPECT_EQ(video.FrameIndex(), 0);
    EXPECT_GT(video.FrameSerial(), 0u);
}

TEST_F(VideoDecoderTest, FramesFollowGameTimeAndTheSerialOnlyMovesOnChange)
{
    VideoDecoder video;
    video.SetLooping(false);
    ASSERT_TRUE(video.Open(Clip("clip.mp4")));
    const auto firstSerial = video.FrameSerial();
    const auto firstPixels = video.CurrentFrame();

    // A frame lasts 0.1 s at this rate, so 0.04 s is still inside frame 0.
    video.Advance(0.04);
    EXPECT_EQ(video.FrameIndex(), 0);
    EXPECT_EQ(video.FrameSerial(), firstSerial) << "no new frame is due yet";

    // Time adds up over calls: 0.04 + 0.06 reaches 0.1 s, and a frame is shown as soon as its
    // start time is reached.
    video.Advance(0.06);
    EXPECT_EQ(video.FrameIndex(), 1);
    EXPECT_EQ(video.FrameSerial(), firstSerial + 1);
    EXPECT_NE(video.CurrentFrame(), firstPixels) << "the test pattern moves";

    // Skipping ahead decodes through to the frame due, converting it once.
    video.Advance(0.75);
    // The clock stands at 0.85 s, inside frame 8. Seven frames were passed, yet the serial grows
    // by one because only the last was shown.
    EXPECT_EQ(video.FrameIndex(), 8);
    EXPECT_EQ(video.FrameSerial(), firstSerial + 2);

    video.Advance(0.1);
    EXPECT_EQ(video.FrameIndex(), 9);
    EXPECT_FALSE(video.IsFinished());

    // Past the end without looping: the last frame stays.
    const auto lastSerial = video.FrameSerial();
    video.Advance(0.5);
    EXPECT_TRUE(video.IsFinished());
    // The last frame ran out at 1.0 s and the clock is now at 1.45 s. The whole clip has been
    // decoded by then, so its length in frames is known.
    EXPECT_EQ(video.FramesPerLoop(), 10);
    EXPECT_EQ(video.FrameIndex(), 9);
    EXPECT_EQ(video.FrameSerial(), lastSerial);
    EXPECT_EQ(video.CurrentFrame().size(), 64u * 48u * 4u);
}

TEST_F(VideoDecoderTest, LoopingReturnsToTheStart)
{
    VideoDecoder video;
    video.SetLooping(true);
    ASSERT_TRUE(video.Open(Clip("clip.mp4")));
    const auto firstPixels = video.CurrentFrame();

    // Ten frames a pass: 2.5 s of 1/20 s steps shows 25 new frames.
    std::set<std::uint64_t> serials;
    std::int64_t wraps = 0;
    std::int64_t previous = video.FrameIndex();
    for (int i = 0; i < 50; ++i)
    {
        video.Advance(0.05);
        serials.insert(video.FrameSerial());
        // Within a pass the index can only stay or grow, so a drop marks the start of a new pass.
        if (video.FrameIndex() < previous)
            ++wraps;
        previous = video.FrameIndex();
    }
    // The passes end at 1.0 s and 2.0 s; the remaining 0.5 s leads to frame 5 of the third.
    EXPECT_EQ(wraps, 2);
    EXPECT_EQ(video.FramesPerLoop(), 10);
    EXPECT_EQ(video.FrameIndex(), 5);
    // The first step of 0.05 s still shows the opening frame, whose serial is the extra entry in
    // the set.
    EXPECT_EQ(serials.size(), 26u) << "25 new frames and the unchanged half-steps between";
    EXPECT_FALSE(video.IsFinished());

    // A long pause lands in the right frame of a later pass.
    video.Advance(100.3);
    // 2.5 + 100.3 = 102.8 s, which is 0.8 s into its pass. Another 0.2 s lands exactly on the
    // start of the next one.
    EXPECT_EQ(video.FrameIndex(), 8);
    video.Advance(0.2);
    EXPECT_EQ(video.FrameIndex(), 0);
    EXPECT_EQ(video.CurrentFrame(), firstPixels);
}

TEST_F(VideoDecoderTest, PixelsAreRgba)
{
    VideoDecoder video;
    ASSERT_TRUE(video.Open(Clip("red.mp4"))) << video.Error();
    ASSERT_EQ(video.Width(), 32);
    ASSERT_EQ(video.Height(), 16);
    const auto& px = video.CurrentFrame();
    // Samples the first pixel, the one at row 8, column 16 (byte 1088) and the last (byte 2044 of
    // 2048).
    for (std::size_t at : {std::size_t{0}, std::size_t{(16 * 32 / 2 + 16) * 4}, px.size() - 4})
    {
        // The codec and the colour conversion are lossy, so colours get some slack; alpha is not
        // in the clip and must be exact.
        EXPECT_NEAR(px[at + 0], 255, 12);
        EXPECT_NEAR(px[at + 1], 0, 12);
        EXPECT_NEAR(px[at + 2], 0, 12);
        EXPECT_EQ(px[at + 3], 255);
    }
}

TEST_F(VideoDecoderTest, UnplayableFilesAreReportedAndStayBlank)
{
    // Four ways to fail: no file, bytes that are no video, a clip without its index, and proper
    // media with no picture in it.
    for (const char* name : {"missing.mp4", "garbage.mp4", "truncated.mp4", "tone.wav"})
    {
        SCOPED_TRACE(name);
        VideoDecoder video;
        EXPECT_FALSE(video.Open(Clip(name)));
        EXPECT_TRUE(video.HasError());
        EXPECT_FALSE(video.Error().empty());
        EXPECT_FALSE(video.IsOpen());
        EXPECT_TRUE(video.CurrentFrame().empty());
        // Advancing after a failed Open must do nothing; an index of -1 means there is no frame.
        video.Advance(1.0);
        EXPECT_TRUE(video.CurrentFrame().empty());
        EXPECT_EQ(video.FrameIndex(), -1);
    }
}

TEST_F(VideoDecoderTest, ReopeningClearsAnEarlierError)
{
    VideoDecoder video;
    EXPECT_FALSE(video.Open(Clip("garbage.mp4")));
    const auto failedSerial = video.FrameSerial();
    ASSERT_TRUE(video.Open(Clip("clip.mp4")));
    EXPECT_FALSE(video.HasError());
    // The serial does not start over on a new Open, so code that remembers the last serial it drew
    // notices the new picture.
    EXPECT_GT(video.FrameSerial(), failedSerial);
    video.Close();
    EXPECT_TRUE(video.CurrentFrame().empty());
    video.Advance(0.5);
    EXPECT_EQ(video.FrameIndex(), -1);
}

TEST_F(VideoDecoderTest, PathsNameLocalFilesOnly)
{
    VideoDecoder video;
    // Read as protocols, these would open the clip or reach the network.
    for (const std::string& path : {"concat:" + Clip("clip.mp4"), "subfile:" + Clip("clip.mp4"),
                                    std::string("http://127.0.0.1:9/clip.mp4")})
    {
        SCOPED_TRACE(path);
        EXPECT_FALSE(video.Open(path));
        EXPECT_TRUE(video.HasError());
    }
    // A colon in a real file's name is just a character.
    fs::copy_file(Clip("clip.mp4"), sDir / "a:b.mp4", fs::copy_options::overwrite_existing);
    // The same decoder has just refused three paths, so this also shows that a failed Open does
    // not stop a later one.
    EXPECT_TRUE(video.Open(Clip("a:b.mp4"))) << video.Error();
}

} // namespace
