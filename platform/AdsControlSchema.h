#pragma once

// What the game reads from an ad-control document: every slot with its
// members and their JSON types, "Ball_Config" and the skin lock arrays. A
// remote document stands in for the packaged one only when it has all of it.

#include <string>

#include <nlohmann/json.hpp>

namespace AdsControlSchema
{

// True when the document has every slot and member the game reads, each with
// the right type; otherwise false with the first gap in `reason`.
bool IsComplete(const nlohmann::ordered_json& document, std::string& reason);

} // namespace AdsControlSchema
