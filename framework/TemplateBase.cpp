/*
 * Parses the text fields of configuration rows. The TemplateText functions report failure by
 * returning false and leave the value at zero or false. TemplateFieldReader walks a row's fields
 * in order, one per call, and turns each failure into a note plus that default, so a bad field
 * does not stop the rest of the row from being read.
 */
#include "framework/TemplateBase.h"

#include <charconv>
#include <cmath>

#include "engine/core/Text.h"

namespace TemplateText
{

namespace
{

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view TrimSpace(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

// Gives one part more than there are separators: "a,,b" yields "a", "" and "b", and an empty text
// yields one empty part. The parts are views, so the text must outlive them. The separator must
// not be empty, or the search would match without advancing and the loop would not end.
std::vector<std::string_view> SplitKeepEmpty(std::string_view text, std::string_view separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true)
    {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos)
        {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

bool ReadInteger(std::string_view field, int32_t& value)
{
    value = 0;
    std::string_view s = TrimSpace(field);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-'))
    {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return false;
    for (char c : s)
        if (!IsDigit(c))
            return false;
    int64_t magnitude = 0;
    for (char c : s)
    {
        magnitude = magnitude * 10 + (c - '0');
        // Stopping here keeps the 64-bit sum from overflowing on long digit runs. The limit is one
        // above the largest positive value because -2147483648 is valid; the signed check below
        // still refuses +2147483648.
        if (magnitude > 2147483648LL)
            return false;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT32_MAX || signedValue < INT32_MIN)
        return false;
    value = static_cast<int32_t>(signedValue);
    return true;
}

bool ReadDecimal(std::string_view field, float& value)
{
    value = 0.0f;
    std::string_view s = TrimSpace(field);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-'))
    {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Rebuild the number without group separators for from_chars, which never
    // depends on the C locale.
    std::string clean;
    size_t i = 0;
    int digits = 0;
    // Commas are dropped wherever they stand after the first digit, without checking group sizes:
    // "1,234.5" becomes "1234.5", while ",5" stops at once and fails for lack of digits.
    while (i < s.size() && (IsDigit(s[i]) || (s[i] == ',' && digits > 0)))
    {
        if (s[i] != ',')
        {
            clean += s[i];
            ++digits;
        }
        ++i;
    }
    if (i < s.size() && s[i] == '.')
    {
        clean += '.';
        ++i;
        while (i < s.size() && IsDigit(s[i]))
        {
            clean += s[i++];
            ++digits;
        }
    }
    // Refuses a lone sign or point; ".5" and "5." have a digit and pass.
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E'))
    {
        clean += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            clean += s[i++];
        int expDigits = 0;
        while (i < s.size() && IsDigit(s[i]))
        {
            clean += s[i++];
            ++expDigits;
        }
        // An exponent mark needs digits after it, so "1e" is refused.
        if (expDigits == 0)
            return false;
    }
    if (i != s.size())
        return false;
    double parsed = 0.0;
    auto res = std::from_chars(clean.data(), clean.data() + clean.size(), parsed);
    // Parsing as double allows the range check before narrowing: 1e39 fits a double but exceeds
    // the largest float, and is refused here.
    if (res.ec != std::errc() || res.ptr != clean.data() + clean.size() || !std::isfinite(parsed) ||
        std::fabs(parsed) > 3.4028234663852886e38)
        return false;
    value = static_cast<float>(negative ? -parsed : parsed);
    return true;
}

bool ReadBoolean(std::string_view field, bool& value)
{
    value = false;
    const std::string_view s = TrimSpace(field);
    if (engine::EqualsIgnoreCase(s, "true"))
    {
        value = true;
        return true;
    }
    return engine::EqualsIgnoreCase(s, "false");
}

} // namespace TemplateText

std::string_view TemplateFieldReader::Next()
{
    // The parse checks the field count first, so this only guards misuse.
    if (mIndex >= mFields.size())
        return {};
    return mFields[mIndex++];
}

int32_t TemplateFieldReader::Integer()
{
    // Taken before Next advances, so the note names the field just read.
    const size_t index = mIndex;
    const std::string_view field = Next();
    int32_t value = 0;
    if (!TemplateText::ReadInteger(field, value))
        Note(engine::Format("field {0} (\"{1}\") is not an integer; reads 0", index, field));
    return value;
}

// An out-of-range value is logged at once as well as noted. The fallback is 0 even when 0 lies
// outside lo to hi, so callers must be able to handle it. Text that is no integer also reads as 0,
// and with limits of 1 to 5 it therefore produces two notes.
int32_t TemplateFieldReader::IntegerIn(int32_t lo, int32_t hi)
{
    const size_t index = mIndex;
    const int32_t value = Integer();
    if (value >= lo && value <= hi)
        return value;
    std::string note = engine::Format("field {0} ({1}) is outside {2} to {3}; reads 0", index, value, lo, hi);
    engine::Log::Error("{0}: key \"{1}\": {2}", mTable, mFields.empty() ? std::string_view() : mFields[0],
                       note);
    // Moved only after logging, which still needs the text.
    Note(std::move(note));
    return 0;
}

float TemplateFieldReader::Decimal()
{
    const size_t index = mIndex;
    const std::string_view field = Next();
    float value = 0.0f;
    if (!TemplateText::ReadDecimal(field, value))
        Note(engine::Format("field {0} (\"{1}\") is not a decimal; reads 0", index, field));
    return value;
}

// An empty field is neither word, so it is noted and reads false.
bool TemplateFieldReader::Boolean()
{
    const size_t index = mIndex;
    const std::string_view field = Next();
    bool value = false;
    if (!TemplateText::ReadBoolean(field, value))
        Note(engine::Format("field {0} (\"{1}\") is not a boolean; reads false", index, field));
    return value;
}
