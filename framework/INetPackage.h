#pragma once

// Network packages: plain objects that a data converter turns into request
// bodies and fills from replies. Subclasses redefine the virtual operations.
//
// SerializeFromJson has a document form (virtual, the one to redefine) and a
// text form that parses and calls it; a subclass that redefines the document
// form should add `using INetPackage::SerializeFromJson;` to keep the text one.

#include <string>

#include <nlohmann/json.hpp>

class INetPackage
{
public:
    virtual ~INetPackage() = default;

    // The package as JSON text; empty by default.
    virtual std::string ToJson() const { return {}; }
    // Fills the package from a document; does nothing by default.
    virtual void SerializeFromJson(const nlohmann::json& document) { (void)document; }
    // Parses the text (throwing the reader's error on text that is not JSON,
    // engine::JsonLimitError on text over 1 MiB or nested deeper than 64
    // levels) and fills the package from the document.
    void SerializeFromJson(const std::string& jsonString);
    void SerializeFromJson(const char* jsonString) { SerializeFromJson(std::string(jsonString)); }
};
