/*
 * Stores a rasterised sheet in a file and turns such a file back into a texture. The layout is a
 * 32-byte header, four int32 per sprite rectangle, then tightly packed ARGB8888 rows, all in the
 * machine's own byte order. The hash begun by BakedArtHash ends up both in the file name, through
 * BakedFilePath, and in the header, where LoadBakedSheet compares it again. WriteBakedSheet and
 * LoadBakedSheet share this layout, so a change to one needs the same change in the other and a
 * new kMagic.
 */
#include "engine/render/BakedArt.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/render/RenderDevice.h"

#ifndef BREKKA_DEFAULT_BAKED_ROOT
#define BREKKA_DEFAULT_BAKED_ROOT "baked-art"
#endif

namespace engine
{

namespace
{
// Also the first thing hashed by BakedArtHash, so a new value renames every file as well as making
// the loader reject old ones.
constexpr char kMagic[8] = {'B', 'R', 'K', 'A', 'R', 'T', '0', '1'};
constexpr uint32_t kMaxSide = 16384;
// Rows go from the file to the texture through a buffer of about this size.
constexpr size_t kChunkBytes = size_t(256) << 10;

// Written and read as raw bytes: 8 + 8 + 4 * 4 = 32 with no padding, which the assertion below
// holds in place.
struct Header
{
    char magic[8];
    uint64_t hash;
    uint32_t width, height, rectCount, reserved;
};
static_assert(sizeof(Header) == 32);

struct FileCloser
{
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;
} // namespace

void ContentHash::Add(const void* data, size_t size)
{
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t h = mValue;
    for (size_t i = 0; i < size; ++i)
    {
        // FNV-1a mixes the byte in before multiplying; swapping the two steps would change every
        // hash and so every file name. The product wraps modulo 2^64.
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    mValue = h;
}

// Feeds the low byte first whatever the machine's byte order: 0x0102 goes in as 02, 01 and six
// zeros.
void ContentHash::AddU64(uint64_t value)
{
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    Add(bytes, sizeof bytes);
}

void ContentHash::AddString(std::string_view text)
{
    AddU64(text.size());
    Add(text.data(), text.size());
}

ContentHash BakedArtHash()
{
    ContentHash h;
    h.Add(kMagic, sizeof kMagic);
    const SDL_version* image = IMG_Linked_Version();
    // One byte each for minor and patch, so version 2.6.3 becomes 0x020603.
    h.AddU64((uint64_t(image->major) << 16) | (uint64_t(image->minor) << 8) | image->patch);
    return h;
}

std::string DefaultBakedRoot()
{
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("BREKKA_BAKED_ROOT"); env && *env)
        return env;
    return BREKKA_DEFAULT_BAKED_ROOT;
}

std::string BakedFilePath(std::string_view root, uint64_t hash)
{
    char name[32];
    // Zero-padded to 16 digits, so 0xab gives 00000000000000ab.art; that is 20 characters and fits
    // the buffer.
    std::snprintf(name, sizeof name, "%016llx.art", static_cast<unsigned long long>(hash));
    std::string out(root);
    if (!out.empty() && out.back() != '/')
        out += '/';
    return out + name;
}

bool WriteBakedSheet(const std::string& path, uint64_t hash, SDL_Surface* sheet, std::span<const PixelRect> rects)
{
    // The rows below are written as 4 bytes per pixel, so a sheet in another format is refused
    // rather than converted.
    if (!sheet || sheet->format->format != SDL_PIXELFORMAT_ARGB8888 || sheet->w <= 0 || sheet->h <= 0)
    {
        Log::Error("Baked art {0}: not an ARGB8888 sheet", path);
        return false;
    }
    std::error_code ec;
    // An error here is not examined, because a missing folder makes the fopen below fail and ok
    // stays false.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The process id keeps two processes baking the same sheet off each other's temporary file.
    // Being in the target's own folder, it can be renamed over the target in one step.
    const std::string temp = Format("{0}.{1}.tmp", path, static_cast<int64_t>(::getpid()));
    bool ok = false;
    {
        // This scope closes the file before it is renamed or removed.
        File f(std::fopen(temp.c_str(), "wb"));
        if (f)
        {
            Header h{};
            std::memcpy(h.magic, kMagic, sizeof kMagic);
            h.hash = hash;
            h.width = uint32_t(sheet->w);
            h.height = uint32_t(sheet->h);
            h.rectCount = uint32_t(rects.size());
            ok = std::fwrite(&h, sizeof h, 1, f.get()) == 1;
            for (const PixelRect& r : rects)
            {
                const int32_t v[4] = {r.x, r.y, r.w, r.h};
                ok = ok && std::fwrite(v, sizeof v, 1, f.get()) == 1;
            }
            SDL_LockSurface(sheet);
            // Written row by row because pitch may exceed w * 4; the padding at the end of a row
            // must not reach the file.
            for (int y = 0; ok && y < sheet->h; ++y)
                ok = std::fwrite(static_cast<const uint8_t*>(sheet->pixels) + size_t(y) * sheet->pitch,
                                 size_t(sheet->w) * 4, 1, f.get()) == 1;
            SDL_UnlockSurface(sheet);
            // The flush comes first in the expression so that it runs even after a failure; it
            // brings out write errors still held in the stdio buffer.
            ok = std::fflush(f.get()) == 0 && ok;
        }
    }
    if (ok)
    {
        std::filesystem::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok)
    {
        std::filesystem::remove(temp, ec);
        Log::Error("Baked art {0} could not be written", path);
    }
    return ok;
}

TexturePtr LoadBakedSheet(const RenderDevice& device, const std::string& path, uint64_t hash, size_t rectCount,
                          std::vector<PixelRect>& rects)
{
    // Emptied before the first early return and filled only once all pixels are loaded, so a null
    // result leaves no rectangles behind.
    rects.clear();
    if (!device.IsOpen())
        return nullptr;
    File f(std::fopen(path.c_str(), "rb"));
    if (!f)
        return nullptr;
    Header h{};
    if (std::fread(&h, sizeof h, 1, f.get()) != 1 || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 ||
        h.hash != hash || h.rectCount != rectCount || h.width == 0 || h.height == 0 || h.width > kMaxSide ||
        h.height > kMaxSide)
        return nullptr;
    const size_t rowBytes = size_t(h.width) * 4;
    // The size must match exactly, which catches a truncated file before anything is allocated
    // from its numbers. With 2 rectangles and a 100x50 sheet it is 32 + 32 + 400 * 50 = 20064
    // bytes.
    const size_t expected = sizeof h + rectCount * 16 + rowBytes * h.height;
    if (std::fseek(f.get(), 0, SEEK_END) != 0 || std::ftell(f.get()) != long(expected) ||
        std::fseek(f.get(), long(sizeof h), SEEK_SET) != 0)
        return nullptr;
    std::vector<PixelRect> read(rectCount);
    for (PixelRect& r : read)
    {
        int32_t v[4];
        if (std::fread(v, sizeof v, 1, f.get()) != 1)
            return nullptr;
        r = {v[0], v[1], v[2], v[3]};
        // Summed in 64 bits, since x + w read from a damaged file could overflow an int and slip
        // past the bound.
        if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || int64_t(r.x) + r.w > int64_t(h.width) ||
            int64_t(r.y) + r.h > int64_t(h.height))
            return nullptr;
    }
    bool readable = false;
    SDL_Texture* t = CreatePictureTexture(device, int(h.width), int(h.height), readable);
    if (!t)
    {
        Log::Error("Baked art {0}: cannot create its {1}x{2} texture: {3}", path, h.width, h.height, SDL_GetError());
        return nullptr;
    }
    // A 1024-pixel-wide sheet has 4096-byte rows and so moves 64 rows at a time; at kMaxSide the
    // row is 65536 bytes and 4 rows fit.
    const int rowsPerChunk = int(std::max<size_t>(1, kChunkBytes / rowBytes));
    std::vector<uint32_t> buffer(size_t(h.width) * size_t(std::min<uint32_t>(h.height, uint32_t(rowsPerChunk))));
    auto opacity = std::make_shared<OpacityMap>(int(h.width), int(h.height));
    for (int y = 0; y < int(h.height); y += rowsPerChunk)
    {
        const int rows = std::min(rowsPerChunk, int(h.height) - y);
        const SDL_Rect band{0, y, int(h.width), rows};
        if (std::fread(buffer.data(), rowBytes * size_t(rows), 1, f.get()) != 1 ||
            SDL_UpdateTexture(t, &band, buffer.data(), int(rowBytes)) != 0)
        {
            // Nothing owns t until the Texture below is made, so a failure in this loop has to
            // destroy it by hand.
            SDL_DestroyTexture(t);
            return nullptr;
        }
        // The opacity map is filled from the same buffer while the rows are in memory, so the
        // pixels need not be read back from the texture.
        for (int r = 0; r < rows; ++r)
            opacity->SetRow(y + r, buffer.data() + size_t(r) * h.width);
    }
    rects = std::move(read);
    auto texture = std::make_shared<Texture>(t, int(h.width), int(h.height), false, device.RendererWatch());
    texture->SetOpacity(std::move(opacity));
    texture->SetReadable(readable);
    return texture;
}

} // namespace engine
