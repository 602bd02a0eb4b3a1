/*
 * Advances a decoder by game time and shows its frames through a texture shared with the object's
 * RawImage. Play and Update both end in Upload, which compares frame serials before copying. Stop
 * releases it all and also runs on destroy.
 */
#include "engine/ui/VideoImage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Display.h"
#include "engine/ui/Image.h"

namespace engine
{

RawImage* VideoImage::Target() const
{
    return GetGameObject() ? GetGameObject()->GetComponent<RawImage>() : nullptr;
}

bool VideoImage::Play(const std::string& path, bool looping, int width, int height)
{
    Stop();
    // Set before Open, which already converts the first frame at this size.
    mDecoder.SetLooping(looping);
    mDecoder.SetOutputSize(width, height);
    if (!mDecoder.Open(path))
        return false;
    mPlaying = true;
    Upload();
    return true;
}

void VideoImage::Stop()
{
    mPlaying = false;
    mDecoder.Close();
    // A texture that other code has put on the image stays.
    if (RawImage* image = Target(); image && image->texture == mTexture)
        image->texture = nullptr;
    mTexture.reset();
    mUploadedSerial = 0;
}

void VideoImage::Update()
{
    if (!mPlaying)
        return;
    mDecoder.Advance(Time::DeltaTime());
    Upload();
}

void VideoImage::OnDestroy()
{
    Stop();
}

void VideoImage::Upload()
{
    const std::uint64_t serial = mDecoder.FrameSerial();
    // Closing the decoder also raises its serial, yet leaves no pixels to copy.
    if (serial == 0 || serial == mUploadedSerial || mDecoder.CurrentFrame().empty())
        return;
    if (!Display::Instance().IsOpen())
        return;
    const int w = mDecoder.Width();
    const int h = mDecoder.Height();
    if (!mTexture || mTexture->Width() != w || mTexture->Height() != h)
    {
        mTexture = CreateStreamingTexture(Display::Instance().Device(), w, h);
        if (!mTexture)
            return;
    }
    if (!mTexture->Update(mDecoder.CurrentFrame().data(), w * 4))
        return;
    // Recorded only after a successful copy, so a failed one is retried on the next Update.
    mUploadedSerial = serial;
    ++mUploads;
    if (RawImage* image = Target())
        image->texture = mTexture;
}

} // namespace engine
