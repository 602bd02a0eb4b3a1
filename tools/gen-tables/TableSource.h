#pragma once

// Converts the readable table sources (data/Tables/source/<Table>.tsv) into
// the packaged table text the game loads (data/Tables/<Table>.txt).
//
// Source format: one row per line, fields separated by tabs; lines starting
// with "#" and empty lines are ignored; the first other line names the
// columns and fixes how many fields every row has. In a field, "\n" is a line
// break, "\t" a tab and "\\" a backslash.

#include <optional>
#include <string>
#include <string_view>

namespace TableSource
{

// The packaged text, or nothing with `error` set ("line 7: 3 fields, the header has 5").
std::optional<std::string> Convert(std::string_view source, std::string& error);

} // namespace TableSource
