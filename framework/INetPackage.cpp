/*
 * Parses JSON text under the reply limits, then passes the document to the virtual overload.
 */
#include "framework/INetPackage.h"

#include "engine/core/JsonUtil.h"

void INetPackage::SerializeFromJson(const std::string& jsonString)
{
    SerializeFromJson(engine::ParseJson<nlohmann::json>(jsonString, engine::kJsonReplyLimits));
}
