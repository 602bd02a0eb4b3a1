/*
 * Parses text level designs into LevelDesign records and describes a finished level as a table
 * row. Parser::Run reads line by line into a Draft; the next "level", an "end" or the end of the
 * text makes Finish hand the draft to Build, which checks the boards, places blocks and sets up
 * groups with their actions. Errors are collected rather than stopping the run, and levels are
 * handed out only if there are none. Error takes its line number from mLine, so code reporting
 * about an earlier line must set mLine first.
 */
#include "tools/level-gen/LevelSource.h"

#include "engine/core/Text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace
{

struct Rgb
{
    float r, g, b;
};

// Row colours of the normal blocks, top row first.
const std::map<std::string, std::vector<Rgb>, std::less<>>& Palettes()
{
    // "warm" must stay in this table: it is the Draft's default, and Build looks the palette up
    // without checking that it was found. Palettes may differ in length, since ColourOf wraps by
    // size.
    static const std::map<std::string, std::vector<Rgb>, std::less<>> palettes = {
        {"warm", {{1, 0.42f, 0.36f}, {1, 0.62f, 0.3f}, {1, 0.8f, 0.3f}, {1, 0.52f, 0.55f}}},
        {"cool", {{0.3f, 0.62f, 1}, {0.36f, 0.84f, 0.95f}, {0.5f, 0.5f, 1}, {0.3f, 0.9f, 0.75f}}},
        {"candy", {{1, 0.45f, 0.7f}, {0.75f, 0.5f, 1}, {0.45f, 0.8f, 1}, {1, 0.85f, 0.4f}}},
        {"forest", {{0.4f, 0.8f, 0.35f}, {0.65f, 0.88f, 0.3f}, {0.3f, 0.7f, 0.5f}, {0.85f, 0.7f, 0.35f}}},
        {"sunset", {{0.95f, 0.3f, 0.45f}, {1, 0.5f, 0.35f}, {1, 0.7f, 0.3f}, {0.7f, 0.35f, 0.75f}}},
        {"ocean", {{0.2f, 0.5f, 0.95f}, {0.2f, 0.75f, 0.9f}, {0.35f, 0.9f, 0.8f}, {0.55f, 0.65f, 1}}},
        {"neon", {{1, 0.25f, 0.6f}, {0.3f, 1, 0.5f}, {0.25f, 0.8f, 1}, {1, 0.9f, 0.2f}, {0.7f, 0.35f, 1}}},
        {"stone", {{0.85f, 0.6f, 0.45f}, {0.75f, 0.7f, 0.6f}, {0.95f, 0.8f, 0.55f}, {0.7f, 0.55f, 0.5f}}},
    };
    return palettes;
}

constexpr Rgb kGlassColour{0.72f, 0.92f, 1};
constexpr Rgb kUnbreakColour{0.45f, 0.48f, 0.54f};
constexpr Rgb kTntColour{1, 1, 1};
constexpr Rgb kDiamondColour{1, 1, 1};

// The type is the number stored in LevelBlock::type and also the index into kKindNames in
// DescribeLevel. The angle is in degrees, growing counter-clockwise: a tip pointing up is 0, left
// is 90.
struct CellKind
{
    int type;
    float rz;
};

// A board cell is two characters: the shape, then the material.
std::optional<CellKind> ParseCell(char shape, char material)
{
    // These three doubled cells stand outside the shape and material scheme below. "##" gives the
    // same block as "[#".
    if (shape == '#' && material == '#')
        return CellKind{2, 0};
    if (shape == 'T' && material == 'T')
        return CellKind{12, 0};
    if (shape == '$' && material == '$')
        return CellKind{16, 0};
    int base = -1; // kind of the normal material; glass is base + 1, unbreakable base + 2
    float rz = 0;
    // A shape in its normal material is written doubled, as in "oo" or "^^"; only the cube
    // differs, being closed by "]".
    char normalMark = shape;
    switch (shape)
    {
    case '[': base = 0; normalMark = ']'; break;
    case 'o': base = 9; break;
    case '*': base = 13; break;
    // Sharp triangle: the letter points where the tip points.
    case '^': base = 6; rz = 0; break;
    case '<': base = 6; rz = 90; break;
    case 'v': base = 6; rz = 180; break;
    case '>': base = 6; rz = 270; break;
    // Right triangle: the letter shows the corner with the right angle.
    case 'J': base = 3; rz = 0; break;
    case '7': base = 3; rz = 90; break;
    case 'F': base = 3; rz = 180; break;
    case 'L': base = 3; rz = 270; break;
    default: return std::nullopt;
    }
    if (material == normalMark)
        return CellKind{base, rz};
    // Glass follows the normal kind, so "[g" is 1, "og" is 10 and "*g" is 14.
    if (material == 'g')
        return CellKind{base == 13 ? 14 : base + 1, rz};
    if (material == '#')
        return CellKind{base == 13 ? 15 : base + 2, rz};
    return std::nullopt;
}

// Glass, unbreakable, TNT and diamond blocks have fixed colours; the others take theirs from the
// row. With bands = 2 and four colours, rows 0 and 1 get the first colour, and rows 8 and 9 get it
// again. bands must be at least 1, which Run ensures.
Rgb ColourOf(int type, const std::vector<Rgb>& palette, int rowFromTop, int bands)
{
    switch (type)
    {
    case 1:
    case 4:
    case 7:
    case 10:
    case 14: return kGlassColour;
    case 2:
    case 5:
    case 8:
    case 11:
    case 15: return kUnbreakColour;
    case 12: return kTntColour;
    case 16: return kDiamondColour;
    default: return palette[static_cast<size_t>(rowFromTop / bands) % palette.size()];
    }
}

// Values are kept as raw text, because which keys are numbers depends on the kind and is settled
// in ApplyAction. The line is stored so that errors found that late still point at the right
// place.
struct Action
{
    std::string kind;
    int group = 0;
    std::map<std::string, std::string, std::less<>> params;
    int line = 0;
};

// Everything read about one level before it is checked. Parsing is kept apart from building
// because groups, pivots and actions may come in any order and can only be matched once all are
// known.
struct Draft
{
    int number = 0;
    int line = 0;
    std::string title;
    int balls = 0;
    std::string palette = "warm";
    int bands = 1;
    int light = 0;
    int reward = 0;
    std::vector<std::string> art;
    // Runs parallel to art, character for character, with the group digit where art has the block.
    std::vector<std::string> groupArt;
    std::map<int, std::pair<float, float>> pivots;
    std::vector<Action> actions;
};

// Inside an open board, a line is taken as a board row unless its first word is listed here. A new
// keyword must therefore be added both here and in the chain in Run.
const std::set<std::string, std::less<>>& Keywords()
{
    static const std::set<std::string, std::less<>> words = {"level", "balls", "palette", "bands", "light",
                                                             "reward", "art", "groups", "group", "spin",
                                                             "swing", "turn", "slide", "move", "end"};
    return words;
}

// Runs of blanks count as one gap, so no word is empty. Run takes the first word unchecked, which
// works because it has already skipped empty lines.
std::vector<std::string> Words(std::string_view line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

class Parser
{
public:
    explicit Parser(std::string_view sourceName) : mSource(sourceName) {}

    // Goes through the text once and keeps going after errors, so one run reports as many problems
    // as it can.
    LevelSourceResult Run(std::string_view text)
    {
        std::vector<std::string> lines = engine::Split(text, "\n");
        enum class Section
        {
            None,
            Art,
            Groups
        } section = Section::None;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            mLine = static_cast<int>(i + 1);
            std::string raw = lines[i];
            if (!raw.empty() && raw.back() == '\r')
                raw.pop_back();
            std::string_view line = engine::Trim(raw);
            if (line.empty() || line.front() == '#')
            {
                // A blank line closes a board; '#' starts a comment only outside one
                // (a board row may begin with "##").
                if (line.empty())
                {
                    section = Section::None;
                    continue;
                }
                // Within a board the line falls through and is stored as a row, so a comment there
                // would be read as cells.
                if (section == Section::None)
                    continue;
            }
            std::vector<std::string> words = Words(line);
            bool keyword = Keywords().count(words.front()) > 0;
            if (section != Section::None && !keyword)
            {
                if (!mDraft)
                    Error("a board row outside a level");
                else
                    (section == Section::Art ? mDraft->art : mDraft->groupArt).push_back(std::string(line));
                continue;
            }
            // A keyword closes an open board even without a blank line. "art" and "groups" open
            // one again below, and a repeated "art" in the same level adds rows to those already
            // read.
            section = Section::None;
            const std::string& key = words.front();
            if (key == "level")
            {
                // Has to come before the draft is replaced, or the previous level would be lost.
                // It also makes "end" optional between levels.
                Finish();
                mDraft = Draft{};
                mDraft->line = mLine;
                // The number is assigned inside the test, so level 0 is rejected too. A word that
                // is not a number gives two messages, one from IntArg and this one.
                if (words.size() < 2 || !(mDraft->number = IntArg(words[1])))
                    Error("level needs a number");
                // The title is whatever follows the number, cut from the line rather than joined
                // from words so its inner spacing survives. In "level 12 Big Drop" the number is
                // found at 6, and the text from position 8 is trimmed to "Big Drop".
                size_t titleAt = line.find(words.size() > 1 ? words[1] : "") + (words.size() > 1 ? words[1].size() : 0);
                mDraft->title = std::string(engine::Trim(line.substr(std::min(titleAt, line.size()))));
                continue;
            }
            if (!mDraft)
            {
                Error("\"" + key + "\" outside a level");
                continue;
            }
            // Word counts are part of the conditions, so a known keyword with too few or too many
            // words drops to the last branch and is reported as unreadable.
            if (key == "end")
                Finish();
            else if (key == "art")
                section = Section::Art;
            else if (key == "groups")
                section = Section::Groups;
            else if (key == "balls" && words.size() == 2)
                mDraft->balls = IntArg(words[1]);
            else if (key == "bands" && words.size() == 2)
                mDraft->bands = std::max(1, IntArg(words[1]));
            else if (key == "light" && words.size() == 2)
                mDraft->light = IntArg(words[1]);
            else if (key == "reward" && words.size() == 2)
                mDraft->reward = IntArg(words[1]);
            else if (key == "palette" && words.size() == 2)
            {
                // An unknown name leaves the earlier palette in place, so the lookup in Build
                // still succeeds.
                if (!Palettes().count(words[1]))
                    Error("unknown palette \"" + words[1] + "\"");
                else
                    mDraft->palette = words[1];
            }
            else if (key == "group" && (words.size() == 2 || (words.size() == 5 && words[2] == "pivot")))
            {
                // Without a pivot the line has no effect beyond checking the number, since groups
                // come from the group board. A later pivot for the same group replaces the earlier
                // one.
                int n = IntArg(words[1]);
                if (words.size() == 5)
                    mDraft->pivots[n] = {FloatArg(words[3]), FloatArg(words[4])};
            }
            else if ((key == "spin" || key == "swing" || key == "turn" || key == "slide" || key == "move") &&
                     words.size() >= 2 && words.size() % 2 == 0)
            {
                // Words after the group number come in key and value pairs, hence the even count:
                // "spin 1 period 4" has four. If a key is repeated, the last value wins.
                Action a;
                a.kind = key;
                a.group = IntArg(words[1]);
                a.line = mLine;
                for (size_t w = 2; w + 1 < words.size(); w += 2)
                    a.params[words[w]] = words[w + 1];
                mDraft->actions.push_back(std::move(a));
            }
            else
                Error("cannot read \"" + std::string(line) + "\"");
        }
        // The last level needs no "end"; the end of the text closes it.
        Finish();
        LevelSourceResult result;
        result.errors = std::move(mErrors);
        // All or nothing: a single error anywhere withholds every level, including those that were
        // built.
        if (result.errors.empty())
            result.levels = std::move(mLevels);
        return result;
    }

private:
    void Error(const std::string& message) { mErrors.push_back(mSource + ":" + std::to_string(mLine) + ": " + message); }

    // Returns 0 after an error so that parsing can go on. The made-up value does not reach the
    // caller, because Run gives out no levels once an error is recorded.
    int IntArg(const std::string& word)
    {
        auto v = engine::ParseInt32(word);
        if (!v)
        {
            Error("\"" + word + "\" is not a whole number");
            return 0;
        }
        return *v;
    }

    float FloatArg(const std::string& word)
    {
        auto v = engine::ParseFloat(word);
        if (!v)
        {
            Error("\"" + word + "\" is not a number");
            return 0;
        }
        return *v;
    }

    // Does nothing without an open draft, so calling it after "end" or at the start is harmless. A
    // level is added only if Build finds no errors in it.
    void Finish()
    {
        if (!mDraft)
            return;
        Draft d = std::move(*mDraft);
        mDraft.reset();
        int savedLine = mLine;
        // Errors about the level as a whole then point at its "level" line; the reading position
        // is put back afterwards.
        mLine = d.line;
        LevelDesign level;
        level.number = d.number;
        level.title = d.title;
        if (Build(d, level.record))
            mLevels.push_back(std::move(level));
        mLine = savedLine;
    }

    // Fills the record from the draft and reports whether it added any errors. The checks come
    // before the cell loop, which indexes both boards without testing bounds. Pivots must be known
    // before the actions are applied, and the actions before grouped blocks are moved into their
    // layer.
    bool Build(const Draft& d, LevelRecord& r)
    {
        size_t errorsBefore = mErrors.size();
        r.ballCount = d.balls;
        r.lightGourp = d.light;
        r.bounceType = d.reward;
        if (d.reward > 0)
        {
            // The reward template is made for a board drawn at scale 1.
            r.w = 18;
            r.h = 18;
            if (!d.art.empty() || !d.actions.empty())
                Error("a reward level has no board");
            return mErrors.size() == errorsBefore;
        }
        if (d.art.empty())
        {
            Error("level " + std::to_string(d.number) + " has no art");
            return false;
        }
        // The first row sets the width that every other row, and the group board, must match.
        size_t rowChars = d.art.front().size();
        if (rowChars % 2 != 0)
            Error("board rows have two characters per cell");
        for (const std::string& row : d.art)
            if (row.size() != rowChars)
                Error("board rows of level " + std::to_string(d.number) + " differ in length");
        if (!d.groupArt.empty() && (d.groupArt.size() != d.art.size() ||
                                    std::any_of(d.groupArt.begin(), d.groupArt.end(),
                                                [&](const std::string& row) { return row.size() != rowChars; })))
            Error("the group board of level " + std::to_string(d.number) + " differs in size from its art");
        if (mErrors.size() != errorsBefore)
            return false;

        // Two characters make one cell, so a row of 36 characters is 18 cells wide.
        r.w = static_cast<int>(rowChars / 2);
        r.h = static_cast<int>(d.art.size());
        const std::vector<Rgb>& palette = Palettes().find(d.palette)->second;

        struct Placed
        {
            LevelBlock block;
            int group;
        };
        std::vector<Placed> placed;
        std::map<int, std::vector<std::pair<int, int>>> groupCells;
        for (int row = 0; row < r.h; ++row)
        {
            // The board is drawn from the top down, but y grows upwards: on a board 10 high, the
            // first row is y = 9 and the last is y = 0.
            int y = r.h - 1 - row;
            for (int x = 0; x < r.w; ++x)
            {
                char s = d.art[row][2 * x], m = d.art[row][2 * x + 1];
                int group = 0;
                if (!d.groupArt.empty())
                {
                    char g0 = d.groupArt[row][2 * x], g1 = d.groupArt[row][2 * x + 1];
                    // A group is one digit from 1 to 9 written twice, like "33", so a level can
                    // have at most nine groups.
                    if (g0 >= '1' && g0 <= '9' && g1 == g0)
                        group = g0 - '0';
                    else if (!(g0 == '.' && g1 == '.'))
                        Error("group cell \"" + std::string{g0, g1} + "\" at (" + std::to_string(x) + ", " +
                              std::to_string(y) + ") is not \"..\" or a doubled digit");
                }
                if (s == '.' && m == '.')
                {
                    if (group)
                        Error("group cell at (" + std::to_string(x) + ", " + std::to_string(y) + ") has no block");
                    continue;
                }
                auto kind = ParseCell(s, m);
                if (!kind)
                {
                    Error("unknown cell \"" + std::string{s, m} + "\" at (" + std::to_string(x) + ", " +
                          std::to_string(y) + ")");
                    continue;
                }
                LevelBlock b;
                b.type = kind->type;
                b.rz = kind->rz;
                b.px = x;
                b.py = y;
                // Board position for now; for a block in a group the loop near the end replaces it
                // with a position relative to the pivot.
                b.locPx = static_cast<float>(x);
                b.locPy = static_cast<float>(y);
                // Takes the row counted from the top, not y, because palettes list their colours
                // top row first.
                Rgb c = ColourOf(b.type, palette, row, d.bands);
                b.cr = c.r;
                b.cg = c.g;
                b.cb = c.b;
                b.groupIdx = group;
                placed.push_back({b, group});
                // Groups exist only through cells that hold blocks. The checks below use this to
                // catch pivots and actions naming a group that is not on the board.
                if (group)
                    groupCells[group].push_back({x, y});
            }
        }

        for (const auto& [n, pivot] : d.pivots)
            if (!groupCells.count(n))
                Error("group " + std::to_string(n) + " has a pivot but no cells");
        for (const Action& a : d.actions)
            if (!groupCells.count(a.group))
            {
                mLine = a.line;
                Error(a.kind + " names group " + std::to_string(a.group) + ", which has no cells");
            }
        mLine = d.line;

        std::map<int, LevelGroup> groups;
        for (const auto& [n, cells] : groupCells)
        {
            LevelGroup g;
            g.name = LevelGroup::NameFor(n);
            auto pv = d.pivots.find(n);
            if (pv != d.pivots.end())
            {
                g.px = pv->second.first;
                g.py = pv->second.second;
            }
            else
            {
                // The middle of the group's cells.
                auto [minX, maxX] = std::minmax_element(cells.begin(), cells.end(),
                                                        [](auto& a, auto& b) { return a.first < b.first; });
                auto [minY, maxY] = std::minmax_element(cells.begin(), cells.end(),
                                                        [](auto& a, auto& b) { return a.second < b.second; });
                // The middle of the bounding box, not the average: cells at x = 2, 3 and 7 give
                // 4.5.
                g.px = (minX->first + maxX->first) / 2.0f;
                g.py = (minY->second + maxY->second) / 2.0f;
            }
            groups[n] = g;
        }
        for (const Action& a : d.actions)
        {
            auto it = groups.find(a.group);
            // An action whose group has no cells was already reported above and is passed over
            // here.
            if (it != groups.end())
            {
                mLine = a.line;
                ApplyAction(a, it->second);
            }
        }
        mLine = d.line;

        // Grouped blocks sit inside their layer so that, at the layer's start
        // pose, they stand on their cells.
        for (Placed& p : placed)
        {
            if (!p.group)
                continue;
            const LevelGroup& g = groups[p.group];
            // Turns the offset from the pivot back by the layer's start angle, so that the layer's
            // own rotation brings it home. For a start angle of 90, pivot (5, 5) and block (7, 5),
            // the offset (2, 0) becomes (0, -2), and turning that by 90 gives (2, 0) again.
            double a = -g.rz * 3.14159265358979323846 / 180.0;
            double dx = p.block.px - g.px, dy = p.block.py - g.py;
            p.block.locPx = static_cast<float>(std::cos(a) * dx - std::sin(a) * dy);
            p.block.locPy = static_cast<float>(std::sin(a) * dx + std::cos(a) * dy);
        }

        // Orders blocks by column, then from the bottom up. Each cell holds one block at most, so
        // no two compare equal and the result is fully determined.
        std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            return std::make_pair(a.block.px, a.block.py) < std::make_pair(b.block.px, b.block.py);
        });
        for (const Placed& p : placed)
            r.blocks.push_back(p.block);
        // The map is sorted by key, so groups are stored in ascending number.
        for (auto& [n, g] : groups)
            r.groups.push_back(g);
        return mErrors.size() == errorsBefore;
    }

    // Reads an action's parameters; every key must be one the action knows.
    class Params
    {
    public:
        Params(Parser& parser, const Action& a) : mParser(parser), mAction(a) {}
        // Runs when ApplyAction returns, after all its reads, and reports the keys nobody asked
        // for. mLine still holds the action's line at that moment, so the message points there.
        ~Params()
        {
            for (const auto& [key, value] : mAction.params)
                if (!mUsed.count(key))
                    mParser.Error(mAction.kind + " does not take \"" + key + "\"");
        }
        float Float(const char* key, float fallback)
        {
            // Marked as known even when the action leaves it out. The fallback stands in for a
            // missing key only; a value that cannot be read is an error and gives 0.
            mUsed.insert(key);
            auto it = mAction.params.find(key);
            return it == mAction.params.end() ? fallback : mParser.FloatArg(it->second);
        }
        int Int(const char* key, int fallback)
        {
            mUsed.insert(key);
            auto it = mAction.params.find(key);
            return it == mAction.params.end() ? fallback : mParser.IntArg(it->second);
        }
        std::string Text(const char* key, const char* fallback)
        {
            mUsed.insert(key);
            auto it = mAction.params.find(key);
            return it == mAction.params.end() ? fallback : it->second;
        }

    private:
        Parser& mParser;
        // Held by reference, so a Params object must not outlive the action or the parser;
        // ApplyAction keeps it as a local.
        const Action& mAction;
        std::set<std::string, std::less<>> mUsed;
    };

    // Copies one action into the group's fields. The group's pivot must already be set, since
    // slide and move measure from it. Rotations also set g.rz to their starting angle, which Build
    // then uses to place the blocks.
    void ApplyAction(const Action& a, LevelGroup& g)
    {
        Params p(*this, a);
        bool isMove = a.kind == "slide" || a.kind == "move";
        // A group may have one movement and one rotation together, such as slide and spin, but not
        // two of the same sort, since they would share fields.
        if (isMove ? g.MoveActionType != 0 : g.RotateActionType != 0)
            Error("group " + std::to_string(a.group) + " already has a " + (isMove ? "move" : "rotation"));
        if (a.kind == "spin")
        {
            g.RotateActionType = 3;
            g.RSPlayTime = p.Float("period", 4);
            g.RSDelayTime = p.Float("delay", 0);
            g.RSLoopCount = p.Int("loop", -1);
            g.RSEase = p.Int("ease", 1);
            std::string dir = p.Text("dir", "ccw");
            if (dir != "ccw" && dir != "cw")
                Error("spin dir is cw or ccw");
            // "ccw", the default, is stored as 1 and "cw" as 0.
            g.RSClockwise = dir == "ccw" ? 1 : 0;
            g.rz = 0;
        }
        else if (a.kind == "swing")
        {
            g.RotateActionType = 2;
            g.RCStartAgl = p.Float("from", 0);
            g.RCEndAgl = p.Float("to", 30);
            // One time, delay and ease from the source serve both legs of the swing, so there and
            // back are alike.
            g.RCPlayTime1 = g.RCPlayTime2 = p.Float("time", 1.5f);
            g.RCDelayTime1 = g.RCDelayTime2 = p.Float("delay", 0);
            g.RCEase1 = g.RCEase2 = p.Int("ease", 7);
            g.RCClockwise = p.Int("mode", 0);
            g.RCLoopCount = p.Int("loop", -1);
            g.rz = g.RCStartAgl;
        }
        else if (a.kind == "turn")
        {
            g.RotateActionType = 1;
            g.ROStartAgl = p.Float("from", 0);
            g.ROEndAgl = p.Float("to", 90);
            g.ROPlayTime = p.Float("time", 1);
            g.RODelayTime = p.Float("delay", 1);
            g.ROEase = p.Int("ease", 6);
            g.ROClockwise = p.Int("mode", 0);
            // Without this, the blocks would be laid out for angle 0 although the turn begins at
            // "from".
            g.rz = g.ROStartAgl;
        }
        else if (a.kind == "slide")
        {
            g.MoveActionType = 2;
            g.MCStartPosX = g.px;
            g.MCStartPosY = g.py;
            // dx and dy are offsets, not targets: a pivot at x = 4.5 with dx = 3 ends at 7.5. Left
            // out, they mean no travel on that axis.
            g.MCEndPosX = g.px + p.Float("dx", 0);
            g.MCEndPosY = g.py + p.Float("dy", 0);
            g.MCPlayTime1 = g.MCPlayTime2 = p.Float("time", 2);
            g.MCDelayTime1 = g.MCDelayTime2 = p.Float("delay", 0);
            g.MCEase1 = g.MCEase2 = p.Int("ease", 7);
            g.MCLoopCount = p.Int("loop", -1);
        }
        else if (a.kind == "move")
        {
            // A one-way trip, so it has a single time, delay and ease where slide fills two of
            // each.
            g.MoveActionType = 1;
            g.MOStartPosX = g.px;
            g.MOStartPosY = g.py;
            g.MOEndPosX = g.px + p.Float("dx", 0);
            g.MOEndPosY = g.py + p.Float("dy", 0);
            g.MOPlayTime = p.Float("time", 1.5f);
            g.MODelayTime = p.Float("delay", 1);
            g.MOEase = p.Int("ease", 6);
        }
    }

    std::string mSource;
    // Counted from 1. Normally the line being read, but Finish and Build point it elsewhere for a
    // while and must restore it.
    int mLine = 0;
    // Empty outside a level; Run uses that to reject keywords that need one.
    std::optional<Draft> mDraft;
    std::vector<LevelDesign> mLevels;
    std::vector<std::string> mErrors;
};

} // namespace

// Uses a fresh Parser per call, so nothing carries over between sources. The source name is used
// only as the prefix of error messages, as in "name:12: ...".
LevelSourceResult ParseLevelSource(std::string_view text, std::string_view sourceName)
{
    return Parser(sourceName).Run(text);
}

// Builds one row of a Markdown table: number, title, role, size, balls, blocks and groups. Both
// return paths must produce the same seven columns.
std::string DescribeLevel(const LevelDesign& level)
{
    // The order must follow the type numbers given out by ParseCell, because the block's type is
    // used directly as the index.
    static const char* const kKindNames[kBlockKindCount] = {
        "cube",        "glass cube",  "steel cube", "triangle", "glass triangle", "steel triangle",
        "sharp",       "glass sharp", "steel sharp", "ball",    "glass ball",     "steel ball",
        "TNT",         "rhomb",       "glass rhomb", "steel rhomb", "diamond"};
    const LevelRecord& r = level.record;
    // The role comes from the number alone: 5 and 10 are "gift", 4 and 9 are "boss", and the rest
    // stay blank.
    std::string role = level.number % 5 == 0 ? "gift" : (level.number % 5 == 4 ? "boss" : "");
    std::string line = "| " + std::to_string(level.number) + " | " + level.title + " | " + role + " | " +
                       std::to_string(r.w) + " x " + std::to_string(r.h) + " | " + std::to_string(r.ballCount) + " | ";
    // A reward level has no blocks to count, so its last column is left empty.
    if (r.IsRewardLevel())
        return line + "hanging reward " + std::to_string(r.bounceType) + " | |";
    // Sorted by type, so the kinds come out in the same order for every level.
    std::map<int, int> kinds;
    for (const LevelBlock& b : r.blocks)
        ++kinds[b.type];
    std::vector<std::string> parts;
    for (const auto& [type, count] : kinds)
        parts.push_back(std::to_string(count) + " " + kKindNames[type]);
    line += engine::Join(parts, ", ") + " | ";
    std::vector<std::string> actions;
    for (const LevelGroup& g : r.groups)
    {
        static const char* const kMoves[] = {"", "move once", "slide"};
        static const char* const kTurns[] = {"", "turn once", "swing", "spin"};
        std::vector<std::string> what;
        // The range test keeps an unexpected type from reading past the name table; 0 means no
        // movement. The numbers match those set in ApplyAction.
        if (g.MoveActionType >= 1 && g.MoveActionType <= 2)
            what.push_back(kMoves[g.MoveActionType]);
        if (g.RotateActionType >= 1 && g.RotateActionType <= 3)
            what.push_back(kTurns[g.RotateActionType]);
        if (what.empty())
            what.push_back("still");
        if (g.Number() && *g.Number() == r.lightGourp)
            what.push_back("light");
        // Gives entries such as "2: slide + spin + light", with 0 as the number when the group has
        // none.
        actions.push_back(std::to_string(g.Number().value_or(0)) + ": " + engine::Join(what, " + "));
    }
    return line + engine::Join(actions, "; ") + " |";
}
