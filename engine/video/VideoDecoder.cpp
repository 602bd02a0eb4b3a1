#include "engine/video/VideoDecoder.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace engine
{

namespace
{

constexpr int kMaxDimension = 8192;
constexpr double kDefaultFrameRate = 25.0;

std::string AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

void QuietLibraryLog()
{
    // Decode problems are reported through our own log, once, with the file
    // name; the library's per-packet chatter would only repeat them.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

} // namespace

VideoDecoder::VideoDecoder() = default;

VideoDecoder::~VideoDecoder()
{
    Release();
}

void VideoDecoder::Release()
{
    if (mScaler)
        sws_freeContext(mScaler);
    mScaler = nullptr;
    av_packet_free(&mPacket);
    av_frame_free(&mFrame);
    av_frame_free(&mScratch);
    avcodec_free_context(&mCodec);
    if (mFormat)
        avformat_close_input(&mFormat);
    mFormat = nullptr;
    mStream = -1;
    mInputEnded = false;
}

void VideoDecoder::Close()
{
    Release();
    mPath.clear();
    mRgba.clear();
    mWidth = 0;
    mHeight = 0;
    mShownIndex = -1;
    mFramesPerLoop = -1;
    mFrameRate = 0.0;
    mTime = 0.0;
    mFinished = false;
    mError.clear();
    // The serial keeps counting so a texture bound to this decoder notices
    // the change to "no frame".
    ++mSerial;
}

void VideoDecoder::Fail(const std::string& message)
{
    mError = message;
    Log::Error("video {0}: {1}", mPath, message);
    Release();
    mRgba.clear();
    mShownIndex = -1;
    ++mSerial;
}

bool VideoDecoder::Open(const std::string& path)
{
    Close();
    QuietLibraryLog();
    mPath = path;

    // Local files only: the "file:" prefix keeps a name such as "concat:..."
    // or "http://..." from selecting another protocol, and the whitelist holds
    // for anything the file itself refers to.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const std::string url = "file:" + path;
    int result = avformat_open_input(&mFormat, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0)
    {
        mFormat = nullptr;
        Fail(Format("cannot open: {0}", AvError(result)));
        return false;
    }
    result = avformat_find_stream_info(mFormat, nullptr);
    if (result < 0)
    {
        Fail(Format("cannot read stream information: {0}", AvError(result)));
        return false;
    }
    const AVCodec* decoder = nullptr;
    mStream = av_find_best_stream(mFormat, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (mStream < 0 || !decoder)
    {
        Fail(mStream == AVERROR_DECODER_NOT_FOUND ? "no decoder for its video stream" : "no video stream");
        return false;
    }
    AVStream* stream = mFormat->streams[mStream];
    mCodec = avcodec_alloc_context3(decoder);
    if (!mCodec || avcodec_parameters_to_context(mCodec, stream->codecpar) < 0)
    {
        Fail("cannot set up the decoder");
        return false;
    }
    // One thread: frames come out as soon as their packet is in, and small
    // clips gain nothing from more.
    mCodec->thread_count = 1;
    result = avcodec_open2(mCodec, decoder, nullptr);
    if (result < 0)
    {
        Fail(Format("cannot open the decoder: {0}", AvError(result)));
        return false;
    }
    if (mCodec->width <= 0 || mCodec->height <= 0 || mCodec->width > kMaxDimension ||
        mCodec->height > kMaxDimension)
    {
        Fail(Format("unsupported frame size {0}x{1}", mCodec->width, mCodec->height));
        return false;
    }

    const AVRational rate = av_guess_frame_rate(mFormat, stream, nullptr);
    mFrameRate = (rate.num > 0 && rate.den > 0) ? av_q2d(rate) : 0.0;
    if (!(mFrameRate > 0.0 && mFrameRate <= 1000.0))
    {
        Log::Warning("video {0}: no usable frame rate, playing at {1}", path, kDefaultFrameRate);
        mFrameRate = kDefaultFrameRate;
    }

    mFrame = av_frame_alloc();
    mScratch = av_frame_alloc();
    mPacket = av_packet_alloc();
    if (!mFrame || !mScratch || !mPacket)
    {
        Fail("out of memory");
        return false;
    }
    if (!DecodeNext())
    {
        if (!HasError())
            Fail("no frame could be decoded");
        return false;
    }
    mShownIndex = 0;
    ConvertFrame();
    return !HasError();
}

bool VideoDecoder::DecodeNext()
{
    while (true)
    {
        // Received into a scratch frame: a failed receive clears its frame,
        // and the shown one must survive the end of the clip.
        int result = avcodec_receive_frame(mCodec, mScratch);
        if (result == 0)
        {
            av_frame_unref(mFrame);
            av_frame_move_ref(mFrame, mScratch);
            return true;
        }
        if (result == AVERROR_EOF)
            return false;
        if (result != AVERROR(EAGAIN))
        {
            Fail(Format("decode error: {0}", AvError(result)));
            return false;
        }
        if (mInputEnded)
        {
            // The decoder wants input after the flush: nothing more to come.
            return false;
        }
        result = av_read_frame(mFormat, mPacket);
        if (result == AVERROR_EOF)
        {
            mInputEnded = true;
            result = avcodec_send_packet(mCodec, nullptr);
            if (result < 0 && result != AVERROR_EOF)
            {
                Fail(Format("decode error: {0}", AvError(result)));
                return false;
            }
            continue;
        }
        if (result < 0)
        {
            Fail(Format("read error: {0}", AvError(result)));
            return false;
        }
        if (mPacket->stream_index == mStream)
            result = avcodec_send_packet(mCodec, mPacket);
        else
            result = 0;
        av_packet_unref(mPacket);
        if (result < 0 && result != AVERROR(EAGAIN))
        {
            Fail(Format("decode error: {0}", AvError(result)));
            return false;
        }
    }
}

bool VideoDecoder::Rewind()
{
    const int result = av_seek_frame(mFormat, mStream, 0, AVSEEK_FLAG_BACKWARD);
    if (result < 0)
    {
        Fail(Format("cannot return to the start: {0}", AvError(result)));
        return false;
    }
    avcodec_flush_buffers(mCodec);
    mInputEnded = false;
    return true;
}

void VideoDecoder::SetOutputSize(int width, int height)
{
    const bool valid = width > 0 && height > 0 && width <= kMaxDimension && height <= kMaxDimension;
    mOutWidth = valid ? width : 0;
    mOutHeight = valid ? height : 0;
}

void VideoDecoder::ConvertFrame()
{
    const int width = mFrame->width;
    const int height = mFrame->height;
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension)
    {
        Fail(Format("unsupported frame size {0}x{1}", width, height));
        return;
    }
    const bool scaled = mOutWidth > 0 && mOutHeight > 0;
    const int outWidth = scaled ? mOutWidth : width;
    const int outHeight = scaled ? mOutHeight : height;
    mScaler = sws_getCachedContext(mScaler, width, height, static_cast<AVPixelFormat>(mFrame->format), outWidth,
                                   outHeight, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!mScaler)
    {
        Fail("cannot convert its pixel format");
        return;
    }
    mRgba.resize(static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight) * 4);
    uint8_t* planes[4] = {mRgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {outWidth * 4, 0, 0, 0};
    sws_scale(mScaler, mFrame->data, mFrame->linesize, 0, height, planes, strides);
    mWidth = outWidth;
    mHeight = outHeight;
    ++mSerial;
}

std::int64_t VideoDecoder::TargetFrame()
{
    // A long pause can cover many passes; only the position in the last one matters.
    if (mLooping && mFramesPerLoop > 0)
        mTime = std::fmod(mTime, static_cast<double>(mFramesPerLoop) / mFrameRate);
    // The small bias keeps 0.3 s at 10 frames a second on frame 3, not 2.
    const auto target = static_cast<std::int64_t>(std::floor(mTime * mFrameRate + 1e-9));
    if (mLooping && mFramesPerLoop > 0 && target >= mFramesPerLoop)
    {
        // Within the bias of the end of a pass: that is the start of the next.
        mTime = 0.0;
        return 0;
    }
    return target;
}

void VideoDecoder::Advance(double dt)
{
    if (!IsOpen() || HasError() || mFinished || !std::isfinite(dt) || dt <= 0.0)
        return;
    mTime += dt;
    std::int64_t target = TargetFrame();

    const std::int64_t shownBefore = mShownIndex;
    bool decoded = false;
    bool rewound = false;
    if (target < mShownIndex)
    {
        // Wrapped into an earlier frame of a new pass.
        if (!Rewind())
            return;
        mShownIndex = -1;
        rewound = true;
    }
    int ends = 0;
    while (mShownIndex < target)
    {
        if (DecodeNext())
        {
            ++mShownIndex;
            decoded = true;
            continue;
        }
        if (HasError())
            return;
        // End of the clip.
        if (mShownIndex < 0)
        {
            Fail("no frame could be decoded after returning to the start");
            return;
        }
        // A pass never shorter than the one measured; guard anyway against a
        // stream whose passes differ, rather than spin.
        if (++ends > 2)
        {
            Fail("the clip does not play through to its own length");
            return;
        }
        mFramesPerLoop = mShownIndex + 1;
        const double loopLength = static_cast<double>(mFramesPerLoop) / mFrameRate;
        if (!mLooping)
        {
            mFinished = true;
            mTime = loopLength;
            break;
        }
        target = TargetFrame();
        if (!Rewind())
            return;
        mShownIndex = -1;
        rewound = true;
    }
    if (decoded && (mShownIndex != shownBefore || rewound))
        ConvertFrame();
}

} // namespace engine
