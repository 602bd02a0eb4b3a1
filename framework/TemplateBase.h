#pragma once

// Shared machinery of the configuration tables: the packaged text format
// ("%-%" between rows, "%^%" between fields, field 0 the key), the column
// readers, and the static per-table state with its lazy parse and lookups.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace TemplateText
{

inline constexpr std::string_view RowSeparator = "%-%";
inline constexpr std::string_view FieldSeparator = "%^%";

// Splits at every separator, keeping empty pieces.
std::vector<std::string_view> SplitKeepEmpty(std::string_view text, std::string_view separator);

// Column readers. Each returns false when the field does not read as its
// type; the value is then 0 (or false), which is what the row gets.
bool ReadInteger(std::string_view field, int32_t& value);
bool ReadDecimal(std::string_view field, float& value);
bool ReadBoolean(std::string_view field, bool& value);

} // namespace TemplateText

// Reads one row's fields by position and collects what did not read cleanly.
class TemplateFieldReader
{
public:
    TemplateFieldReader(std::vector<std::string_view> fields, std::string_view table = {})
        : mFields(std::move(fields)), mTable(table)
    {
    }

    std::string Text() { return std::string(Next()); }
    int32_t Integer();
    // An integer that must lie in lo..hi (a price, a count); outside it reads
    // 0, noted and logged.
    int32_t IntegerIn(int32_t lo, int32_t hi);
    float Decimal();
    bool Boolean();
    // A key list: entries split by ",", empty entries skipped, not trimmed;
    // each looked up in the referenced table, a miss leaving an empty entry.
    template <typename Ref> void KeyList(std::vector<std::shared_ptr<Ref>>& list, std::shared_ptr<Ref>& first)
    {
        const std::string_view field = Next();
        for (std::string_view entry : TemplateText::SplitKeepEmpty(field, ","))
        {
            if (entry.empty())
                continue;
            list.push_back(Ref::Tem(entry));
            if (!list.back())
                Note(engine::Format("list entry \"{0}\" names no {1} row", entry, Ref::TableName));
        }
        first = list.empty() ? nullptr : list.front();
    }

    // Soft problems of this row (fields that read as 0, unresolved entries).
    const std::vector<std::string>& Notes() const { return mNotes; }

private:
    std::string_view Next();
    void Note(std::string text) { mNotes.push_back(std::move(text)); }

    std::vector<std::string_view> mFields;
    std::string_view mTable; // named in log lines
    size_t mIndex = 1;       // field 0 is the key
    std::vector<std::string> mNotes;
};

// The parsed rows of one table in text order, with a key index.
template <typename Row> class TemplateRows
{
public:
    using RowPtr = std::shared_ptr<Row>;

    RowPtr Find(const std::string& key) const
    {
        auto it = mIndex.find(key);
        return it == mIndex.end() ? nullptr : it->second;
    }
    bool Contains(const std::string& key) const { return mIndex.count(key) != 0; }
    size_t Size() const { return mRows.size(); }
    bool Empty() const { return mRows.empty(); }
    auto begin() const { return mRows.begin(); }
    auto end() const { return mRows.end(); }

    // False when the key is taken: the first row stays.
    bool Add(RowPtr row)
    {
        if (!mIndex.emplace(row->key, row).second)
            return false;
        mRows.push_back(std::move(row));
        return true;
    }
    void Clear()
    {
        mRows.clear();
        mIndex.clear();
    }

private:
    std::vector<RowPtr> mRows;
    std::unordered_map<std::string, RowPtr> mIndex;
};

namespace ConfigManagerHooks
{
// Reads the table texts once; defined by ConfigManager (kept out of this
// header so the tables do not include it).
void EnsureInitialized();
} // namespace ConfigManagerHooks

// Static state and lookups of one table. Row derives from TemplateBase<Row>
// and provides:
//   static constexpr const char* TableName;   // the table's resource name
//   static constexpr int ColumnCount;         // columns after the key
//   void Read(TemplateFieldReader& reader);   // fills the columns in order
template <typename Row> class TemplateBase
{
public:
    using RowPtr = std::shared_ptr<Row>;

    std::string key;

    // Hands the table a text; it is parsed at the next lookup.
    static void SetSerializeCsv(std::string csv)
    {
        sCSV = std::move(csv);
        sInitialized = false;
    }

    static void Serialize()
    {
        ConfigManagerHooks::EnsureInitialized();
        if (sInitialized)
            return;
        sInitialized = true;
        Parse();
    }

    // The row whose key is the keys' texts joined with ":", or none.
    template <typename... Keys> static RowPtr Tem(const Keys&... keys)
    {
        static_assert(sizeof...(Keys) > 0, "Tem needs at least one key");
        Serialize();
        return msData.Find(JoinKeys(keys...));
    }

    // The rows whose key followed by ":" begins with every key followed by ":",
    // in text order.
    template <typename... Keys> static std::vector<RowPtr> Lis(const Keys&... keys)
    {
        Serialize();
        std::string prefix;
        ((prefix += engine::ToText(keys), prefix += ":"), ...);
        std::vector<RowPtr> result;
        for (const RowPtr& row : msData)
            if (engine::StartsWith(row->key + ":", prefix))
                result.push_back(row);
        return result;
    }

    static const TemplateRows<Row>& Dic()
    {
        Serialize();
        return msData;
    }

    // Problems met by the last parse: rows skipped, fields read as 0 or false,
    // list entries naming no row. The data test requires none.
    static const std::vector<std::string>& Problems() { return sProblems; }
    // Number of parses so far (a later lookup must not parse again).
    static int ParseCount() { return sParseCount; }

protected:
    template <typename... Keys> static std::string JoinKeys(const Keys&... keys)
    {
        std::string joined;
        bool first = true;
        ((joined += (first ? "" : ":"), joined += engine::ToText(keys), first = false), ...);
        return joined;
    }

    static void Parse();

    inline static TemplateRows<Row> msData;
    inline static std::string sCSV;
    inline static bool sInitialized = false;
    inline static std::vector<std::string> sProblems;
    inline static int sParseCount = 0;
};

template <typename Row> void TemplateBase<Row>::Parse()
{
    ++sParseCount;
    msData.Clear();
    sProblems.clear();
    // The row views point into this copy, so a new text handed over during the
    // parse cannot leave them dangling.
    const std::string text = sCSV;
    if (text.empty())
    {
        // The config manager has already reported a missing or empty text.
        sProblems.push_back("the table text is empty");
        return;
    }
    const std::vector<std::string_view> rows = TemplateText::SplitKeepEmpty(text, TemplateText::RowSeparator);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const std::string_view rowText = rows[i];
        if (rowText.empty() && i + 1 == rows.size() && i > 0)
        {
            // A trailing "%-%": harmless, but the text is not as it should be.
            sProblems.push_back("an empty last row after a trailing row separator");
            engine::Log::Warning("{0}: row {1}: empty last row after a trailing separator, skipped",
                                 Row::TableName, i);
            continue;
        }
        std::vector<std::string_view> fields =
            TemplateText::SplitKeepEmpty(rowText, TemplateText::FieldSeparator);
        if (static_cast<int>(fields.size()) < Row::ColumnCount + 1)
        {
            std::string reason = engine::Format("row {0} (key \"{1}\") has {2} fields, needs {3}; skipped", i,
                                                fields[0], fields.size(), Row::ColumnCount + 1);
            engine::Log::Error("{0}: {1}", Row::TableName, reason);
            sProblems.push_back(std::move(reason));
            continue;
        }
        auto row = std::make_shared<Row>();
        row->key = std::string(fields[0]);
        TemplateFieldReader reader(std::move(fields), Row::TableName);
        row->Read(reader);
        for (const std::string& note : reader.Notes())
            sProblems.push_back(engine::Format("row {0} (key \"{1}\"): {2}", i, row->key, note));
        const std::string key = row->key;
        if (!msData.Add(std::move(row)))
        {
            std::string reason =
                engine::Format("row {0}: duplicate key \"{1}\"; the first row is kept", i, key);
            engine::Log::Error("{0}: {1}", Row::TableName, reason);
            sProblems.push_back(std::move(reason));
        }
    }
}
