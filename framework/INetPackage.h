#pragma once

// Network packages: plain objects that a data converter turns into request
// bodies and fills from replies. Subclasses redefine the virtual operations.
//
// SerializeFromJson has a document form (virtual, the one to redefine) and a
// text form that parses and calls it; a subclass that redefines the document
// form should add `using INetPackage::SerializeFromJson;` to keep the text one.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class HttpRevPackage;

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

// Text parsers for package fields. Numbers are read strictly (the whole text,
// no locale); a text that is not a number of the type throws
// std::invalid_argument, one out of the type's range std::out_of_range.
class StringConvertPackege : public INetPackage
{
public:
    static std::string To_string(std::string_view text) { return std::string(text); }
    static double To_double(std::string_view text);
    static float To_float(std::string_view text);
    // "true" or "false" in any case, surrounding white space allowed.
    static bool To_bool(std::string_view text);
    static std::uint8_t To_byte(std::string_view text);
    static std::int64_t To_long(std::string_view text);
    static std::int32_t To_int(std::string_view text);
};

class HttpPackage : public StringConvertPackege
{
public:
    // The API path, appended to the manager's base address.
    virtual std::string MessageAPI() const { return "Unknown"; }
};

class HttpSendPackage : public HttpPackage
{
public:
    // The package that receives this request's reply; none by default. The
    // manager asks once per request and hands the same package to the
    // converter and to the success callback.
    virtual std::shared_ptr<HttpRevPackage> RelevantRevPackage() { return nullptr; }
};

class HttpRevPackage : public HttpPackage
{
};

class HttpPublicPackage : public StringConvertPackege
{
};

class SocketPackage : public INetPackage
{
};
