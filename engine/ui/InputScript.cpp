/*
 * Parses a line-based input script into a flat list of actions sorted by frame, then serves them
 * frame by frame. Load reads the file and passes its text to Parse, which expands taps and drags
 * into single pointer actions and stops at the first bad line. ActionsAt relies on the sort order
 * for its binary search. Errors travel through the caller's string, and the result is then empty.
 */
#include "engine/ui/InputScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Resources.h"
#include "engine/core/Text.h"

namespace engine
{

namespace
{
constexpr float kFramesPerSecond = 60.0f;

std::vector<std::string> Words(std::string_view line)
{
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

bool ReadFrame(const std::string& word, int& frame)
{
    // "120" is a frame number; "2.5s" is a time in seconds at 60 frames per second.
    if (EndsWith(word, "s"))
    {
        auto secs = ParseDouble(std::string_view(word).substr(0, word.size() - 1));
        // The upper bound keeps the product within an int: 1e6 seconds is 60,000,000 frames.
        if (!secs || *secs < 0 || *secs > 1e6)
            return false;
        // Rounds to the nearest frame: "2.5s" gives 150, and "0.01s" (0.6 frames) gives 1.
        frame = static_cast<int>(std::lround(*secs * kFramesPerSecond));
        return true;
    }
    auto f = ParseInt32(word);
    if (!f || *f < 0)
        return false;
    frame = *f;
    return true;
}

bool ReadPoint(const std::vector<std::string>& w, size_t i, Vec2& p)
{
    // Both coordinates must exist, so i + 1 is checked before either word is read.
    if (i + 1 >= w.size())
        return false;
    auto x = ParseFloat(w[i]);
    auto y = ParseFloat(w[i + 1]);
    if (!x || !y)
        return false;
    p = {*x, *y};
    return true;
}

bool ValidName(const std::string& name)
{
    if (name.empty() || name.size() > 100)
        return false;
    for (char c : name)
    {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_' || c == '.';
        if (!ok)
            return false;
    }
    // Slashes already failed above; this also refuses two dots in a row anywhere, so "a.b" passes
    // and "a..b" does not.
    return name.find("..") == std::string::npos;
}
} // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string& error)
{
    InputScript script;
    int lineNo = 0;
    for (const std::string& raw : Split(text, "\n"))
    {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in the file.
        ++lineNo;
        std::string_view line = Trim(raw);
        size_t hash = line.find('#');
        // A '#' starts a comment anywhere in the line, even inside a word.
        if (hash != std::string_view::npos)
            line = Trim(line.substr(0, hash));
        if (line.empty())
            continue;
        std::vector<std::string> w = Words(line);
        // Sets the error and yields the empty result in one step, so each check can return it
        // directly. Actions gathered so far are discarded with the local script.
        auto fail = [&](const std::string& why) {
            error = Format("line {0}: {1}", lineNo, why);
            return std::nullopt;
        };
        if (w.size() < 2)
            return fail("expected '<frame> <command> ...'");
        int frame = 0;
        if (!ReadFrame(w[0], frame))
            return fail("bad frame or time '" + w[0] + "'");
        const std::string& cmd = w[1];
        ScriptAction a;
        a.frame = frame;
        if (cmd == "down" || cmd == "move" || cmd == "up")
        {
            if (w.size() != 4 || !ReadPoint(w, 2, a.position))
                return fail(cmd + " needs x y");
            a.kind = cmd == "down" ? ScriptActionKind::Down
                     : cmd == "move" ? ScriptActionKind::Move
                                     : ScriptActionKind::Up;
            script.mActions.push_back(a);
        }
        else if (cmd == "tap")
        {
            // Press and release two frames apart, so a release is never in
            // the frame of its own press.
            if (w.size() != 4 || !ReadPoint(w, 2, a.position))
                return fail("tap needs x y");
            a.kind = ScriptActionKind::Down;
            script.mActions.push_back(a);
            a.kind = ScriptActionKind::Up;
            // A tap at frame 10 presses at 10 and releases at 12.
            a.frame = frame + 2;
            script.mActions.push_back(a);
        }
        else if (cmd == "drag")
        {
            // drag x0 y0 x1 y1 [frames]: press, move in equal steps, release.
            Vec2 from, to;
            if ((w.size() != 6 && w.size() != 7) || !ReadPoint(w, 2, from) || !ReadPoint(w, 4, to))
                return fail("drag needs x0 y0 x1 y1 [frames]");
            int steps = 20;
            if (w.size() == 7)
            {
                auto n = ParseInt32(w[6]);
                if (!n || *n < 1 || *n > 10000)
                    return fail("drag frames must be 1..10000");
                steps = *n;
            }
            a.kind = ScriptActionKind::Down;
            a.position = from;
            script.mActions.push_back(a);
            // Starts at 1 because the press already covers the start point. With 4 steps from x 0
            // to x 100 the moves land on 25, 50, 75 and 100.
            for (int i = 1; i <= steps; ++i)
            {
                a.kind = ScriptActionKind::Move;
                a.frame = frame + i;
                a.position = Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps));
                script.mActions.push_back(a);
            }
            a.kind = ScriptActionKind::Up;
            // The release gets its own frame after the last move: a drag at frame 10 with 20 steps
            // moves on frames 11 to 30 and releases on 31.
            a.frame = frame + steps + 1;
            a.position = to;
            script.mActions.push_back(a);
        }
        else if (cmd == "screenshot")
        {
            if (w.size() != 3 || !ValidName(w[2]))
                return fail("screenshot needs a plain name (letters, digits, - _ .)");
            a.kind = ScriptActionKind::Screenshot;
            a.name = w[2];
            script.mActions.push_back(a);
        }
        else if (cmd == "quit")
        {
            if (w.size() != 2)
                return fail("quit takes no arguments");
            a.kind = ScriptActionKind::Quit;
            script.mActions.push_back(a);
        }
        else
        {
            return fail("unknown command '" + cmd + "'");
        }
    }
    // Lines may be out of order, and a long drag can overlap the lines after it, so sorting is
    // needed. It must be stable: actions sharing a frame keep their script order, such as a move
    // written before a release.
    std::stable_sort(script.mActions.begin(), script.mActions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error)
{
    std::optional<std::string> text = ReadFileUpTo(path, kMaxFileBytes, error);
    if (!text)
    {
        error = path + ": " + error;
        return std::nullopt;
    }
    // A byte order mark would otherwise stick to the first word and make its frame number
    // unreadable.
    auto script = Parse(StripBom(*text), error);
    if (!script)
        error = path + ": " + error;
    return script;
}

std::vector<ScriptAction> InputScript::ActionsAt(int frame) const
{
    std::vector<ScriptAction> out;
    // Finds the first action at or after the frame; the loop then copies the run of equal frames.
    // A frame without actions gives an empty list.
    auto it = std::lower_bound(mActions.begin(), mActions.end(), frame,
                               [](const ScriptAction& a, int f) { return a.frame < f; });
    for (; it != mActions.end() && it->frame == frame; ++it)
        out.push_back(*it);
    return out;
}

// The last element has the highest frame because of the sort. An empty script gives 0, the same as
// one whose actions are all at frame 0.
int InputScript::LastFrame() const { return mActions.empty() ? 0 : mActions.back().frame; }

} // namespace engine
