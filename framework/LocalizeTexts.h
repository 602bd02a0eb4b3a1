#pragma once

// The "@" text fill of a screen: every text node whose object name is a
// string key ("@1012") gets that key's text from the string table. Screens
// run it first in their creation step, so texts they set from code replace
// the filled ones. Code lookups go through StringTemplate::Text / Format.

#include <string>

namespace engine
{
class GameObject;
}

class LocalizeTexts
{
public:
    // Fills the text components on screen and its descendants that are
    // active now; nodes under an inactive parent keep their template text.
    // A key missing from the table keeps the node's text and is logged.
    // Returns the number of nodes filled.
    static int Localize(engine::GameObject* screen);

    // The language option of the command line: "en" or "zh", or "" for the
    // system locale. Must run before the first table lookup of the run.
    static void ApplyLanguageSetting(const std::string& lang);
};
