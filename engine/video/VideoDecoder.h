#pragma once

// Decodes the video stream of a local file to RGBA frames, paced by game
// time: Advance(dt) moves the playback position and decodes up to the frame
// due at that moment; CurrentFrame() holds its pixels. FrameSerial() changes
// only when the pixels change, so a texture is uploaded only then.
//
// A file that cannot be opened or decoded is logged and reported through
// HasError(); the decoder then holds no frame (a view showing it stays blank).
// Independent of the renderer: copy CurrentFrame() into an RGBA texture.

#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace engine
{

class VideoDecoder
{
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens the file and decodes its first frame. False (with HasError) when
    // the file is missing, holds no decodable video or its first frame fails.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return mFormat != nullptr; }

    // Looping restarts at the first frame after the last; otherwise the last
    // frame stays and IsFinished() turns true.
    void SetLooping(bool looping) { mLooping = looping; }
    bool Looping() const { return mLooping; }

    // Size the frames are scaled to; 0 x 0 (the default) keeps the clip's own.
    // Takes effect from the next decoded frame.
    void SetOutputSize(int width, int height);

    // Moves playback on by dt seconds (negative or non-finite dt is ignored).
    void Advance(double dt);

    // RGBA, 4 bytes a pixel, rows top to bottom, Width() * 4 bytes a row.
    // Empty when no frame is held.
    const std::vector<std::uint8_t>& CurrentFrame() const { return mRgba; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    // Changes each time CurrentFrame() changes; 0 while no frame was made.
    std::uint64_t FrameSerial() const { return mSerial; }
    // Position of the shown frame within the clip, -1 when none.
    std::int64_t FrameIndex() const { return mShownIndex; }
    // Frames in one pass of the clip, known once its end was reached; -1 before.
    std::int64_t FramesPerLoop() const { return mFramesPerLoop; }
    double FrameRate() const { return mFrameRate; }
    // Playback position within the current pass, in seconds.
    double Time() const { return mTime; }
    bool IsFinished() const { return mFinished; }

    bool HasError() const { return !mError.empty(); }
    const std::string& Error() const { return mError; }

private:
    // Decodes the next frame into mFrame; false at the end of the stream or
    // on an error (then mError is set).
    bool DecodeNext();
    bool Rewind();
    // The frame due at mTime, folding mTime into the current pass when looping.
    std::int64_t TargetFrame();
    void ConvertFrame();
    void Fail(const std::string& message);
    void Release();

    std::string mPath;
    AVFormatContext* mFormat = nullptr;
    AVCodecContext* mCodec = nullptr;
    AVFrame* mFrame = nullptr;   // the frame shown
    AVFrame* mScratch = nullptr; // receives the next one
    AVPacket* mPacket = nullptr;
    SwsContext* mScaler = nullptr;
    int mStream = -1;
    bool mInputEnded = false;

    std::vector<std::uint8_t> mRgba;
    int mWidth = 0;
    int mHeight = 0;
    int mOutWidth = 0;
    int mOutHeight = 0;
    std::uint64_t mSerial = 0;
    std::int64_t mShownIndex = -1;
    std::int64_t mFramesPerLoop = -1;
    double mFrameRate = 0.0;
    double mTime = 0.0;
    bool mLooping = true;
    bool mFinished = false;
    std::string mError;
};

} // namespace engine
