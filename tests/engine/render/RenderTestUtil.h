/*
 * Shared helpers for the render tests: a fixture that owns a headless device, functions that read
 * and compare pixels in its tightly packed RGBA output, and a log capture that collects messages
 * while it is in scope.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"

namespace rendertest
{

inline std::string FixtureRoot() { return std::string(BREKKA_SOURCE_ROOT) + "/tests/engine/render/fixtures"; }

struct Rgba
{
    uint8_t r, g, b, a;
};

inline Rgba PixelAt(const std::vector<uint8_t>& px, int width, int x, int y)
{
    // For width 100, pixel (50, 10) starts at byte (10 * 100 + 50) * 4 = 4200. Nothing is clamped,
    // so x and y must lie inside the picture.
    size_t i = (size_t(y) * width + x) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

// Pixels in the rectangle that differ from the background colour.
inline int CountNot(const std::vector<uint8_t>& px, int width, Rgba bg, int x0, int y0, int x1, int y1)
{
    // x1 and y1 are exclusive, and alpha is not compared.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            Rgba p = PixelAt(px, width, x, y);
            if (p.r != bg.r || p.g != bg.g || p.b != bg.b)
                ++n;
        }
    return n;
}

// A headless device for a test.
class HeadlessTest : public ::testing::Test
{
protected:
    void OpenDevice(int w, int h)
    {
        engine::RenderDeviceOptions o;
        o.headless = true;
        o.size = {w, h};
        ASSERT_TRUE(device.Open(o));
    }
    engine::RenderDevice device;
};

// Collects log lines for assertions.
struct LogCapture
{
    // The log holds a pointer to this object until the destructor clears the sink, so captures
    // must not overlap.
    LogCapture() { engine::Log::SetSink(&LogCapture::Sink, this); }
    ~LogCapture() { engine::Log::SetSink(nullptr, nullptr); }
    static void Sink(engine::LogLevel, std::string_view m, void* self)
    {
        // Copies the text, since the view need not outlive the call.
        static_cast<LogCapture*>(self)->lines.emplace_back(m);
    }
    int Count(const std::string& needle) const
    {
        int n = 0;
        for (const auto& l : lines)
            if (l.find(needle) != std::string::npos)
                ++n;
        return n;
    }
    std::vector<std::string> lines;
};

} // namespace rendertest
