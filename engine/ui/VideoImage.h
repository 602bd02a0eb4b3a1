#pragma once

// VideoImage: plays a local video file on the RawImage of its object. Frames
// are decoded at game-time pace in Update and copied into one streaming
// texture, only when the decoder's frame serial has changed. A file that
// cannot be decoded leaves the image without a texture (a plain rectangle of
// its colour). Without an open display it still decodes, but uploads nothing.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoDecoder.h"

namespace engine
{

class RawImage;

class VideoImage : public Component
{
public:
    // Opens path and shows its first frame; false when it cannot be decoded.
    // With a size (whole pixels, both > 0) the frames are scaled to it;
    // otherwise the texture has the clip's own size.
    bool Play(const std::string& path, bool looping = true, int width = 0, int height = 0);
    void Stop();
    bool IsPlaying() const { return mPlaying; }

    const VideoDecoder& Decoder() const { return mDecoder; }
    // The streaming texture the frames go into (null before the first upload).
    const TexturePtr& Texture() const { return mTexture; }
    // Frame serial last copied into the texture, and how many copies were made.
    std::uint64_t UploadedSerial() const { return mUploadedSerial; }
    std::uint64_t UploadCount() const { return mUploads; }

    void Update() override;
    void OnDestroy() override;

private:
    RawImage* Target() const;
    void Upload();

    VideoDecoder mDecoder;
    TexturePtr mTexture;
    std::uint64_t mUploadedSerial = 0;
    std::uint64_t mUploads = 0;
    bool mPlaying = false;
};

} // namespace engine
