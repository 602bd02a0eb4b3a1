#pragma once

// Strict reads from JSON documents.

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace engine
{

// The value as a 32-bit integer when it is a JSON integer in range; floats
// (even 3.0), booleans, strings and everything else fail.
std::optional<int32_t> JsonInt(const nlohmann::json& value);
std::optional<int32_t> JsonInt(const nlohmann::ordered_json& value);

} // namespace engine
