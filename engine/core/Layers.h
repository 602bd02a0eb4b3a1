#pragma once

// Layer names shared by physics and rendering (32 layers).

#include <string>
#include <string_view>

namespace engine
{

class Layers
{
public:
    static constexpr int kCount = 32;
    // The layer number of a name, -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    // The name of a layer, empty when unnamed or out of range.
    static std::string LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);
};

} // namespace engine
