#pragma once

// Strict reads from JSON documents, and the one reader for JSON text that
// comes from outside the packaged data.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine
{

// The value as a 32-bit integer when it is a JSON integer in range; floats
// (even 3.0), booleans, strings and everything else fail.
std::optional<int32_t> JsonInt(const nlohmann::json& value);
std::optional<int32_t> JsonInt(const nlohmann::ordered_json& value);

// --- JSON text from outside ---
//
// Service replies, catalogue pushes, native messages, level files of the user
// data folder and the preference wrapper's text are read only through
// ParseJson / ReadJson. They refuse a text larger than its cap, or nesting
// deeper than its limit, in one flat pass before the parser runs: copying and
// destroying a document recurse once per level, so a few hundred thousand
// levels would overflow the stack.

inline constexpr int kJsonMaxDepth = 64;

struct JsonLimits
{
    std::size_t maxBytes;
    int maxDepth = kJsonMaxDepth;
};

// A remote document, a promotion list, a product catalogue, a native message
// or the wrapper's text: a few KiB in practice.
inline constexpr JsonLimits kJsonReplyLimits{std::size_t{1} << 20};
// A level file.
inline constexpr JsonLimits kJsonLevelLimits{std::size_t{4} << 20};

// Thrown by ParseJson for a text over its limits.
class JsonLimitError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Why the text breaks the limits, or nothing when it keeps them. Brackets in
// strings do not count; malformed text is left to the parser.
std::optional<std::string> JsonLimitProblem(std::string_view text, const JsonLimits& limits);

// The document of a text within its limits. Throws JsonLimitError, or the
// parser's own parse_error for text that is not JSON.
template <typename J> J ParseJson(std::string_view text, const JsonLimits& limits);

template <typename J> struct JsonRead
{
    std::optional<J> value;
    // Why there is no value: the limit broken, or the parser's message
    // without its "[json.exception...]" tag.
    std::string error;

    explicit operator bool() const { return value.has_value(); }
};

// ParseJson without exceptions.
template <typename J> JsonRead<J> ReadJson(std::string_view text, const JsonLimits& limits);

extern template nlohmann::json ParseJson<nlohmann::json>(std::string_view, const JsonLimits&);
extern template nlohmann::ordered_json ParseJson<nlohmann::ordered_json>(std::string_view, const JsonLimits&);
extern template JsonRead<nlohmann::json> ReadJson<nlohmann::json>(std::string_view, const JsonLimits&);
extern template JsonRead<nlohmann::ordered_json> ReadJson<nlohmann::ordered_json>(std::string_view,
                                                                                  const JsonLimits&);

} // namespace engine
