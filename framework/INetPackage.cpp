#include "framework/INetPackage.h"

void INetPackage::SerializeFromJson(const std::string& jsonString)
{
    SerializeFromJson(nlohmann::json::parse(jsonString));
}
