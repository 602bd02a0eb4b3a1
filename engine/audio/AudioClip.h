#pragma once

// A decoded sound clip, shared by every source that plays it.

#include <memory>
#include <string>

namespace engine
{

class AudioClip
{
public:
    // `native` is the backend's decoded sample data (none for the silent backend).
    AudioClip(std::string path, double length, std::shared_ptr<void> native)
        : mPath(std::move(path)), mLength(length), mNative(std::move(native))
    {
    }

    // The packaged path it was loaded by ("Sounds/button_click").
    const std::string& Path() const { return mPath; }
    // Length in seconds.
    double Length() const { return mLength; }
    void* Native() const { return mNative.get(); }

private:
    std::string mPath;
    double mLength;
    std::shared_ptr<void> mNative;
};

} // namespace engine
