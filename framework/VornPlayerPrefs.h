#pragma once

// An in-memory key-value store with the typed getters and setters of a
// preference store, held as one JSON object. It keeps nothing by itself:
// ToJson gives the text to save, Serialize puts saved text back.
//
// A getter returns the stored value only when the key exists, its value is
// not null and its JSON kind is exactly the one the getter reads (a 32-bit
// integer, a double, a text); anything else gives the default, with no
// conversion between kinds.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class VornPlayerPrefs
{
public:
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static void SetInt(std::string_view key, int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    // Sets the key's value to null (the key stays); no effect on a missing key.
    static void DeleteKey(std::string_view key);
    // Removes every key.
    static void Clear();

    static std::string ToJson();
    // Replaces the store with the parsed text. Text that is not JSON throws the
    // reader's error, text over 1 MiB or nested deeper than 64 levels throws
    // engine::JsonLimitError, and a root that is not an object (null included)
    // throws std::invalid_argument; in every case the store is left unchanged.
    static void Serialize(std::string_view json);
    // Replaces the store with this document itself, which the caller and the
    // store then share. A null document counts as an empty object; another
    // non-object root throws std::invalid_argument and changes nothing.
    static void Serialize(std::shared_ptr<nlohmann::json> jsonData);

private:
    static nlohmann::json& Root();
    static std::shared_ptr<nlohmann::json> sJsonRoot;
};
