#pragma once

// Bounds of the economy values the game takes from data it does not own
// outright (the configuration tables, the remote ad-control document, the
// preference store): prices, ad counts, prize amounts and rewards. A value
// outside them is refused where it is read and never reaches the wallet.

#include <cstdint>

namespace economy
{

// A skin price, a wheel prize or any other amount of diamonds or hearts.
inline constexpr int32_t kMaxAmount = 1'000'000;
// Rewarded ads needed to unlock a skin.
inline constexpr int32_t kMaxAdsCount = 100;
// Skin lock types of the tables: 0 owned from the start, 1 bought with
// diamonds, 2 unlocked by rewarded ads.
inline constexpr int32_t kMinLockType = 0;
inline constexpr int32_t kMaxLockType = 2;

inline constexpr bool IsAmount(int64_t v)
{
    return v >= 0 && v <= kMaxAmount;
}
inline constexpr bool IsAdsCount(int64_t v)
{
    return v >= 0 && v <= kMaxAdsCount;
}
inline constexpr bool IsLockType(int64_t v)
{
    return v >= kMinLockType && v <= kMaxLockType;
}

} // namespace economy
