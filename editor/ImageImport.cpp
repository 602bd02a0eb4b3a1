#include "editor/ImageImport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Text.h"

using engine::Format;

engine::Color PictureCells::At(int x, int y) const
{
    const size_t i = Index(x, y);
    return engine::Color::FromRgba8(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

namespace
{
bool Fail(std::string* error, const std::string& message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

// Opening without blocking and checking the open descriptor keeps a FIFO or
// device (or a file swapped for one) from hanging the editor.
bool ReadPictureFile(const std::string& path, const PictureLimits& limits, std::vector<uint8_t>& out,
                     std::string* error)
{
    const uint64_t maxBytes = limits.maxBytes;
    if (path.empty())
        return Fail(error, "no picture path was given");
    if (path.find('\0') != std::string::npos)
        return Fail(error, Format("picture '{0}': the path holds a NUL character", path));
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        const int err = errno;
        return Fail(error, err == ENOENT
                               ? Format("picture '{0}': no such file", path)
                               : Format("picture '{0}': cannot open: {1}", path, std::strerror(err)));
    }
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return Fail(error, Format("picture '{0}': cannot read: {1}", path, std::strerror(errno)));
    if (!S_ISREG(st.st_mode))
        return Fail(error, Format("picture '{0}': not a regular file", path));
    if (static_cast<uint64_t>(st.st_size) > maxBytes)
        return Fail(error, Format("picture '{0}': {1} bytes, more than the {2} allowed", path,
                                  static_cast<int64_t>(st.st_size), static_cast<int64_t>(maxBytes)));

    // The size is checked again while reading, in case the file grew.
    out.clear();
    uint8_t buffer[64 * 1024];
    for (;;)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return Fail(error, Format("picture '{0}': cannot read: {1}", path, std::strerror(errno)));
        }
        if (n == 0)
            break;
        if (out.size() + static_cast<size_t>(n) > maxBytes)
            return Fail(error, Format("picture '{0}': more than the {1} bytes allowed", path,
                                      static_cast<int64_t>(maxBytes)));
        out.insert(out.end(), buffer, buffer + n);
    }
    return true;
}

std::shared_ptr<PictureFileRequest> PictureFileRequest::Start(std::string path, const PictureLimits& limits)
{
    auto request = std::make_shared<PictureFileRequest>();
    request->path = std::move(path);
    if (!ReadPictureFile(request->path, limits, request->bytes, &request->error) && request->error.empty())
        request->error = Format("picture '{0}': cannot read", request->path);
    request->done.Complete();
    return request;
}

std::optional<PictureCells> ReadPicture(const std::string& path, std::string* error,
                                        const PictureLimits& limits)
{
    std::vector<uint8_t> bytes;
    if (!ReadPictureFile(path, limits, bytes, error))
        return std::nullopt;
    return DecodePicture(bytes, path, error, limits);
}

std::optional<PictureCells> DecodePicture(const std::vector<uint8_t>& bytes, const std::string& path,
                                          std::string* error, const PictureLimits& limits)
{
    if (bytes.empty())
    {
        Fail(error, Format("picture '{0}': the file is empty", path));
        return std::nullopt;
    }

    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!decoded)
    {
        Fail(error, Format("picture '{0}': not a picture this editor can read ({1})", path, IMG_GetError()));
        return std::nullopt;
    }
    const int w = decoded->w;
    const int h = decoded->h;
    if (w < 1 || h < 1 || w > limits.maxSide || h > limits.maxSide)
    {
        SDL_FreeSurface(decoded);
        Fail(error, Format("picture '{0}': {1} x {2} pixels; at most {3} x {3} are allowed", path, w, h,
                           limits.maxSide));
        return std::nullopt;
    }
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
