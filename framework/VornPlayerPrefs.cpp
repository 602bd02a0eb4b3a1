/*
 * Keeps typed values in one JSON document that getters and setters reach through Root, which
 * ensures it is an object before a key is used. Reads go through Find and a kind check, writes
 * replace the old value whatever its kind, and both Serialize overloads check the root before
 * swapping the document in.
 */
#include "framework/VornPlayerPrefs.h"

#include <stdexcept>

#include "engine/core/JsonUtil.h"

using nlohmann::json;

std::shared_ptr<json> VornPlayerPrefs::sJsonRoot = std::make_shared<json>();

namespace
{

// The value under key, or nullptr when the key is missing or holds null.
const json* Find(const json& root, std::string_view key)
{
    auto it = root.find(key);
    if (it == root.end() || it->is_null())
        return nullptr;
    return &*it;
}

} // namespace

json& VornPlayerPrefs::Root()
{
    if (!sJsonRoot)
        sJsonRoot = std::make_shared<json>();
    // A new document becomes an object on the first keyed access.
    if (sJsonRoot->is_null())
        *sJsonRoot = json::object();
    return *sJsonRoot;
}

int32_t VornPlayerPrefs::GetInt(std::string_view key, int32_t defaultValue)
{
    const json* v = Find(Root(), key);
    if (!v)
        return defaultValue;
    return engine::JsonInt(*v).value_or(defaultValue);
}

float VornPlayerPrefs::GetFloat(std::string_view key, float defaultValue)
{
    const json* v = Find(Root(), key);
    // A stored integer 3 gives the default, while 3.0 is read.
    return v && v->is_number_float() ? static_cast<float>(v->get<double>()) : defaultValue;
}

std::string VornPlayerPrefs::GetString(std::string_view key, std::string_view defaultValue)
{
    const json* v = Find(Root(), key);
    return v && v->is_string() ? v->get<std::string>() : std::string(defaultValue);
}

void VornPlayerPrefs::SetInt(std::string_view key, int32_t value)
{
    Root()[std::string(key)] = value;
}

void VornPlayerPrefs::SetFloat(std::string_view key, float value)
{
    // Widening to double is exact, so GetFloat gets the same finite float back.
    Root()[std::string(key)] = static_cast<double>(value);
}

void VornPlayerPrefs::SetString(std::string_view key, std::string_view value)
{
    Root()[std::string(key)] = std::string(value);
}

void VornPlayerPrefs::DeleteKey(std::string_view key)
{
    json& root = Root();
    auto it = root.find(key);
    if (it != root.end())
        *it = nullptr;
}

void VornPlayerPrefs::Clear()
{
    // Empties the object in place, so a caller sharing the document sees it emptied too.
    Root().clear();
}

std::string VornPlayerPrefs::ToJson()
{
    // A new store gives "{}", since Root has already turned null into an object.
    return Root().dump();
}

void VornPlayerPrefs::Serialize(std::string_view text)
{
    auto parsed = std::make_shared<json>(engine::ParseJson<json>(text, engine::kJsonReplyLimits));
    if (!parsed->is_object())
        throw std::invalid_argument("VornPlayerPrefs: the root must be a JSON object");
    sJsonRoot = std::move(parsed);
}

void VornPlayerPrefs::Serialize(std::shared_ptr<json> jsonData)
{
    // A null pointer becomes a null document, which passes the check below and turns into an
    // object at the next Root call.
    if (!jsonData)
        jsonData = std::make_shared<json>();
    if (!jsonData->is_null() && !jsonData->is_object())
        throw std::invalid_argument("VornPlayerPrefs: the root must be a JSON object");
    sJsonRoot = std::move(jsonData);
}
