#pragma once

// Reading a picture file for the level editor's picture import: one map cell
// per pixel. The file is taken by its file-system path (never through a URL),
// must be a regular file of at most kMaxPictureBytes, and decode (SDL2_image:
// PNG, BMP, JPEG, GIF, TGA ...) to at most kMaxPictureSide pixels per side.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"

struct PictureLimits
{
    static constexpr uint64_t kMaxPictureBytes = 16ull * 1024 * 1024;
    static constexpr int kMaxPictureSide = 128;

    uint64_t maxBytes = kMaxPictureBytes;
    int maxSide = kMaxPictureSide;
};

// A decoded picture, pixel (x, y) counted from the left and from the bottom row.
struct PictureCells
{
    int width = 0;
    int height = 0;
    // Rows from the bottom one up, each from the left (index y * width + x),
    // as 8-bit channels; a picture without alpha reads as opaque.
    std::vector<uint8_t> rgba;

    engine::Color At(int x, int y) const;
    bool IsOpaque(int x, int y) const { return rgba[Index(x, y) + 3] == 255; }

private:
    size_t Index(int x, int y) const { return (static_cast<size_t>(y) * width + x) * 4; }
};

// Reads the file at path whole, refusing anything but a regular file of at
// most limits.maxBytes; on failure sets error to a message naming the path.
bool ReadPictureFile(const std::string& path, const PictureLimits& limits, std::string& out,
                     std::string* error = nullptr);
// Decodes the bytes of a picture file; path only names it in messages.
std::optional<PictureCells> DecodePicture(const std::string& bytes, const std::string& path,
                                          std::string* error = nullptr, const PictureLimits& limits = {});

// The read of a picture file into memory that the editor's import routine
// hands out and waits on. The read itself is synchronous: the request is
// complete when Start returns, and the routine goes on at its next resume.
struct PictureFileRequest
{
    std::string path;
    std::string bytes;
    std::string error; // empty when the read succeeded
    engine::Completion done;

    static std::shared_ptr<PictureFileRequest> Start(std::string path, const PictureLimits& limits = {});
};

// Reads and decodes the picture at path. On failure returns nothing and sets
// error (when given) to a message that names the path and the reason: not
// found, not a regular file, too big, unreadable, not a picture, too many pixels.
std::optional<PictureCells> ReadPicture(const std::string& path, std::string* error = nullptr,
                                        const PictureLimits& limits = {});
