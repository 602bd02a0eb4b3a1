#pragma once

// The game's counts (diamonds, hearts, cannon energy, scores, levels, ads
// watched, plays) stay within 0..kMaxCount. Sums and products of two 32-bit
// values are taken in 64 bits and brought into range, so nothing overflows.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Counts
{

inline constexpr int32_t kMaxCount = std::numeric_limits<int32_t>::max();

constexpr int32_t Clamp(int64_t value, int32_t lo = 0, int32_t hi = kMaxCount)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, lo, hi));
}

// a + b brought into lo..hi.
constexpr int32_t Add(int32_t a, int32_t b, int32_t lo = 0, int32_t hi = kMaxCount)
{
    return Clamp(static_cast<int64_t>(a) + b, lo, hi);
}

// a × b brought into lo..hi.
constexpr int32_t Multiply(int32_t a, int32_t b, int32_t lo = 0, int32_t hi = kMaxCount)
{
    return Clamp(static_cast<int64_t>(a) * b, lo, hi);
}

} // namespace Counts
