#pragma once

// Numbers typed into the editor's inputs, read alike by every panel. A
// decimal number is the whole text, with blanks around it, a leading sign and
// "," digit-group separators between digits ("1,000.5"); a whole number takes
// blanks and a sign and must fit 32 bits. Neither depends on the C locale.

#include <optional>
#include <string_view>

std::optional<float> ParseDecimalInput(std::string_view text);
std::optional<int> ParseWholeInput(std::string_view text);
