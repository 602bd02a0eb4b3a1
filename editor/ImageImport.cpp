/*
 * Loads a picture from disk and turns it into a bottom-up grid of RGBA bytes, one pixel per map
 * cell. Reading and decoding are separate steps: ReadPicture runs both at once, while
 * PictureFileRequest does only the read and leaves its bytes for a later DecodePicture call. The
 * byte limit is applied during the read and the side limit after decoding. Failures come back as
 * an empty result or false, with a message if the caller supplied a string for it.
 */
#include "editor/ImageImport.h"

#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Resources.h"
#include "engine/core/Text.h"

using engine::Format;

engine::Color PictureCells::At(int x, int y) const
{
    // Offset of the red byte; green, blue and alpha follow. In a picture 4 wide, pixel (1, 2)
    // starts at (2 * 4 + 1) * 4 = 36. Nothing is range-checked, so x and y must lie inside the
    // picture.
    const size_t i = Index(x, y);
    return engine::Color::FromRgba8(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

namespace
{
// Always returns false, so a bool function can report and leave in one statement. A null error
// drops the message.
bool Fail(std::string* error, const std::string& message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

bool ReadPictureFile(const std::string& path, const PictureLimits& limits, std::string& out, std::string* error)
{
    if (path.empty())
        return Fail(error, "no picture path was given");
    std::string why;
    std::optional<std::string> bytes = engine::ReadFileUpTo(path, limits.maxBytes, why);
    if (!bytes)
        return Fail(error, Format("picture '{0}': {1}", path, why));
    // Written only on success; after a failure out keeps its former content.
    out = std::move(*bytes);
    return true;
}

std::shared_ptr<PictureFileRequest> PictureFileRequest::Start(std::string path, const PictureLimits& limits)
{
    auto request = std::make_shared<PictureFileRequest>();
    request->path = std::move(path);
    // An empty error is how the request signals success, so a failed read must leave some text
    // there.
    if (!ReadPictureFile(request->path, limits, request->bytes, &request->error) && request->error.empty())
        request->error = Format("picture '{0}': cannot read", request->path);
    // Completed last, when bytes and error are final, so a waiting routine finds them filled in.
    request->done.Complete();
    return request;
}

std::optional<PictureCells> ReadPicture(const std::string& path, std::string* error,
                                        const PictureLimits& limits)
{
    std::string bytes;
    if (!ReadPictureFile(path, limits, bytes, error))
        return std::nullopt;
    return DecodePicture(bytes, path, error, limits);
}

std::optional<PictureCells> DecodePicture(const std::string& bytes, const std::string& path, std::string* error,
                                          const PictureLimits& limits)
{
    if (bytes.empty())
    {
        Fail(error, Format("picture '{0}': the file is empty", path));
        return std::nullopt;
    }

    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close the stream itself, also when decoding fails. The stream reads
    // straight from bytes without copying them.
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!decoded)
    {
        Fail(error, Format("picture '{0}': not a picture this editor can read ({1})", path, IMG_GetError()));
        return std::nullopt;
    }
    const int w = decoded->w;
    const int h = decoded->h;
    // Checked before the conversion and the cell buffer, which bounds both. With the default limit
    // the buffer is at most 128 * 128 * 4 = 65536 bytes.
    if (w < 1 || h < 1 || w > limits.maxSide || h > limits.maxSide)
    {
        SDL_FreeSurface(decoded);
        Fail(error, Format("picture '{0}': {1} x {2} pixels; at most {3} x {3} are allowed", path, w, h,
                           limits.maxSide));
        return std::nullopt;
    }
    // RGBA32 means the byte order R, G, B, A in memory on any endianness, which is what At relies
    // on. The result is a new surface, so the decoded one can be freed before the check.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!surface)
    {
        Fail(error, Format("picture '{0}': cannot convert its pixels ({1})", path, SDL_GetError()));
        return std::nullopt;
    }

    PictureCells cells;
    cells.width = w;
    cells.height = h;
    cells.rgba.resize(static_cast<size_t>(w) * h * 4);
    // Remembers whether a lock was really taken, so that the unlock below pairs with it.
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    // Surface rows start at the top; cell rows start at the bottom.
    for (int y = 0; y < h; ++y)
        std::memcpy(&cells.rgba[static_cast<size_t>(y) * w * 4],
                    pixels + static_cast<size_t>(h - 1 - y) * surface->pitch, static_cast<size_t>(w) * 4);
    if (locked)
        SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return cells;
}
