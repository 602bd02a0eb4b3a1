/*
 * Turns tab-separated text into one packed string, with "%^%" between fields and "%-%" between
 * rows. Convert walks the lines, splits each with SplitTabs and only then decodes the fields with
 * Unescape, so an escaped tab cannot split a field. The first bad row ends the conversion, and the
 * partial output is dropped.
 */
#include "tools/gen-tables/TableSource.h"

#include <vector>

namespace TableSource
{

namespace
{

std::vector<std::string> SplitTabs(std::string_view line)
{
    // Starting with one empty field gives one more field than there are tabs, so empty fields
    // count, even at the end of a line.
    std::vector<std::string> fields(1);
    for (char c : line)
    {
        if (c == '\t')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

std::optional<std::string> Unescape(const std::string& field, std::string& error)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i)
    {
        if (field[i] != '\\')
        {
            out += field[i];
            continue;
        }
        // Must come before the read of the next character, which would otherwise run past the
        // text.
        if (i + 1 == field.size())
        {
            error = "a lone \"\\\" ends the field";
            return std::nullopt;
        }
        const char next = field[++i];
        if (next == 'n')
            out += '\n';
        else if (next == 't')
            out += '\t';
        else if (next == '\\')
            out += '\\';
        else
        {
            error = std::string("unknown escape \"\\") + next + "\"";
            return std::nullopt;
        }
    }
    return out;
}

} // namespace

std::optional<std::string> Convert(std::string_view source, std::string& error)
{
    // Drops a UTF-8 byte order mark, which would otherwise hide a "#" at the start of the first
    // line.
    if (source.substr(0, 3) == "\xEF\xBB\xBF")
        source.remove_prefix(3);
    std::string out;
    size_t columns = 0;
    bool haveHeader = false;
    int rows = 0;
    int lineNumber = 0;
    size_t start = 0;
    // With <=, text ending in a line break yields one more empty line, which is skipped. Since
    // start moves past end, the loop still finishes.
    while (start <= source.size())
    {
        size_t end = source.find('\n', start);
        if (end == std::string_view::npos)
            end = source.size();
        std::string_view line = source.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const std::vector<std::string> fields = SplitTabs(line);
        if (!haveHeader)
        {
            haveHeader = true;
            columns = fields.size();
            continue;
        }
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (fields.size() != columns)
        {
            error =
                where + std::to_string(fields.size()) + " fields, the header has " + std::to_string(columns);
            return std::nullopt;
        }
        if (fields[0].empty())
        {
            error = where + "empty key";
            return std::nullopt;
        }
        // Written before every row but the first, so the output has no trailing separator. The
        // header is not written.
        if (rows++ > 0)
            out += "%-%";
        for (size_t i = 0; i < fields.size(); ++i)
        {
            std::string fieldError;
            std::optional<std::string> text = Unescape(fields[i], fieldError);
            if (!text)
            {
                error = where + fieldError;
                return std::nullopt;
            }
            // Checked after decoding, on the text that is really written; a separator inside a
            // field would split it for the reader.
            if (text->find("%-%") != std::string::npos || text->find("%^%") != std::string::npos)
            {
                error = where + "a field holds a separator";
                return std::nullopt;
            }
            if (i > 0)
                out += "%^%";
            out += *text;
        }
    }
    if (!haveHeader || rows == 0)
    {
        error = "no rows";
        return std::nullopt;
    }
    return out;
}

} // namespace TableSource
