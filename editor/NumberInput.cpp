/*
 * Turns typed text into numbers, returning an empty optional when the text is not one. Both
 * functions trim the text and leave the actual parsing to the engine; the decimal one first strips
 * commas that stand between digits.
 */
#include "editor/NumberInput.h"

#include <cctype>
#include <string>

#include "engine/core/Text.h"

std::optional<float> ParseDecimalInput(std::string_view text)
{
    text = engine::Trim(text);
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A group separator sits between digits; anywhere else it is not a number.
        if (text[i] == ',')
        {
            // The position tests come first so that text[i - 1] and text[i + 1] stay in range.
            // "1,000.5" becomes "1000.5", while ",5", "5," and "1,,000" are refused. Group length
            // is not checked, so "1,5" reads as 15. The cast matters because isdigit is undefined
            // for negative char values.
            const bool between = i > 0 && i + 1 < text.size() &&
                                 std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
                                 std::isdigit(static_cast<unsigned char>(text[i + 1]));
            if (!between)
                return std::nullopt;
            continue;
        }
        plain.push_back(text[i]);
    }
    return engine::ParseFloat(plain);
}

std::optional<int> ParseWholeInput(std::string_view text)
{
    // Commas are not stripped here, unlike in the decimal reader.
    return engine::ParseInt32(engine::Trim(text));
}
