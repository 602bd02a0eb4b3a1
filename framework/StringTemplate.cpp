/*
 * Finds display text by key, with the key itself as fallback.
 */
#include "framework/StringTemplate.h"

#include <set>

std::string StringTemplate::Text(const std::string& key)
{
    if (auto row = Tem(key))
        return row->text;
    // The set lasts between calls, and insert succeeds only for a new key.
    static std::set<std::string> reported;
    if (reported.insert(key).second)
        engine::Log::Error("StringTemplate: no text for key \"{0}\"", key);
    return key;
}

void StringTemplate::Read(TemplateFieldReader& reader)
{
    text = reader.Text();
}
