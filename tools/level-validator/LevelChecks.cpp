/*
 * Checks level files against authoring rules and returns the violations as text lines; nothing
 * here throws a rule failure or repairs a level. A path is read as raw bytes, parsed into a
 * record, checked against the rules, then compared with what the record writes back. The level
 * number is taken from the file name and links gift levels to rewards. Within a record, groups are
 * handled before blocks, because blocks are resolved through the table of group numbers built from
 * them. Most rule failures are collected and checking goes on, so one run can report several.
 */
#include "tools/level-validator/LevelChecks.h"

#include "engine/core/Text.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

// Collects the lines for one record. The source is copied into a string, so the view passed in
// need not outlive the object.
class Problems
{
public:
    explicit Problems(std::string_view source) : mSource(source) {}

    void Add(const std::string& where, const std::string& problem)
    {
        // An empty place drops the middle part: source "3.json", place "blocks[2]" and problem "x"
        // give "3.json: blocks[2]: x", without a place "3.json: x".
        mLines.push_back(mSource + ": " + (where.empty() ? problem : where + ": " + problem));
    }

    // Moves the list out, so this must be the last use of the object. The explicit move is needed
    // because a returned member would otherwise be copied.
    std::vector<std::string> Take() { return std::move(mLines); }

private:
    std::string mSource;
    std::vector<std::string> mLines;
};

std::string Dec(double v) { return engine::FormatDecimal(v); }

std::string Cell(double x, double y) { return "(" + Dec(x) + ", " + Dec(y) + ")"; }

// Ease numbers with a defined curve: the standard ones and the jump. The flash
// and custom curves are left open, so packaged levels do not use them.
bool IsDefinedEase(int ease) { return (ease >= 0 && ease <= 31) || ease == 36; }

bool IsDefinedRotateMode(int mode) { return mode >= 0 && mode <= 3; }

// Cell of a local position: each coordinate rounded half up.
int CellOf(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// The tolerance is absolute and angles are not wrapped: 90 and 90.00005 match, but 0 and 360 do
// not.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-4; }

void CheckEase(Problems& p, const std::string& where, const char* key, int ease)
{
    if (!IsDefinedEase(ease))
        p.Add(where, std::string(key) + " " + std::to_string(ease) + " is not a defined ease (0 to 31, or 36)");
}

void CheckTime(Problems& p, const std::string& where, const char* key, float t)
{
    if (t < 0)
        p.Add(where, std::string(key) + " " + Dec(t) + " is negative");
}

void CheckLoop(Problems& p, const std::string& where, const char* key, int loops, double cycleSeconds)
{
    // Any count of -1 or below is taken as endless. A finite count with a zero-length cycle
    // passes.
    if (loops <= -1 && cycleSeconds <= 0)
        p.Add(where, std::string(key) + " repeats forever a cycle of no length");
}

// Movement and rotation are chosen independently, so a layer can have both. Only the fields of the
// selected action types are checked; values left in the fields of other types are ignored.
void CheckGroup(Problems& p, const LevelGroup& g, const std::string& where)
{
    // A bad name does not stop the remaining checks of this group, but the caller cannot enter it
    // in the group table, so no block can refer to it.
    if (!g.Number())
        p.Add(where, "name \"" + g.name + "\" is not groupLayer<n> with n >= 1");

    switch (g.MoveActionType)
    {
    case 0: break;
    case 1:
        CheckTime(p, where, "MODelayTime", g.MODelayTime);
        CheckTime(p, where, "MOPlayTime", g.MOPlayTime);
        CheckEase(p, where, "MOEase", g.MOEase);
        if (!Near(g.MOStartPosX, g.px) || !Near(g.MOStartPosY, g.py))
            p.Add(where, "the move starts at " + Cell(g.MOStartPosX, g.MOStartPosY) + " but the layer begins at " +
                             Cell(g.px, g.py) + ": its blocks would jump when play starts");
        break;
    case 2:
        CheckTime(p, where, "MCDelayTime1", g.MCDelayTime1);
        CheckTime(p, where, "MCPlayTime1", g.MCPlayTime1);
        CheckTime(p, where, "MCDelayTime2", g.MCDelayTime2);
        CheckTime(p, where, "MCPlayTime2", g.MCPlayTime2);
        CheckEase(p, where, "MCEase1", g.MCEase1);
        CheckEase(p, where, "MCEase2", g.MCEase2);
        // The cast on the first term makes the whole sum run in double, since the additions go
        // left to right. The two delays and two play times together form one cycle.
        CheckLoop(p, where, "MCLoopCount", g.MCLoopCount,
                  double(g.MCDelayTime1) + g.MCPlayTime1 + g.MCDelayTime2 + g.MCPlayTime2);
        if (!Near(g.MCStartPosX, g.px) || !Near(g.MCStartPosY, g.py))
            p.Add(where, "the move starts at " + Cell(g.MCStartPosX, g.MCStartPosY) + " but the layer begins at " +
                             Cell(g.px, g.py) + ": its blocks would jump when play starts");
        break;
    default: p.Add(where, "MoveActionType " + std::to_string(g.MoveActionType) + " is not 0, 1 or 2");
    }

    // Shared by the three rotation types: the first two pass their own start angle, the spin
    // passes a fixed 0, so a spinning layer must have rz near 0.
    auto checkStartAngle = [&](float start) {
        if (!Near(start, g.rz))
            p.Add(where, "the rotation starts at " + Dec(start) + " degrees but the layer begins at " + Dec(g.rz) +
                             ": its blocks would jump when play starts");
    };
    switch (g.RotateActionType)
    {
    case 0: break;
    case 1:
        CheckTime(p, where, "RODelayTime", g.RODelayTime);
        CheckTime(p, where, "ROPlayTime", g.ROPlayTime);
        CheckEase(p, where, "ROEase", g.ROEase);
        if (!IsDefinedRotateMode(g.ROClockwise))
            p.Add(where, "ROClockwise " + std::to_string(g.ROClockwise) + " is not a rotate mode (0 to 3)");
        checkStartAngle(g.ROStartAgl);
        break;
    case 2:
        CheckTime(p, where, "RCDelayTime1", g.RCDelayTime1);
        CheckTime(p, where, "RCPlayTime1", g.RCPlayTime1);
        CheckTime(p, where, "RCDelayTime2", g.RCDelayTime2);
        CheckTime(p, where, "RCPlayTime2", g.RCPlayTime2);
        CheckEase(p, where, "RCEase1", g.RCEase1);
        CheckEase(p, where, "RCEase2", g.RCEase2);
        if (!IsDefinedRotateMode(g.RCClockwise))
            p.Add(where, "RCClockwise " + std::to_string(g.RCClockwise) + " is not a rotate mode (0 to 3)");
        CheckLoop(p, where, "RCLoopCount", g.RCLoopCount,
                  double(g.RCDelayTime1) + g.RCPlayTime1 + g.RCDelayTime2 + g.RCPlayTime2);
        checkStartAngle(g.RCStartAgl);
        break;
    case 3:
        CheckTime(p, where, "RSDelayTime", g.RSDelayTime);
        CheckTime(p, where, "RSPlayTime", g.RSPlayTime);
        CheckEase(p, where, "RSEase", g.RSEase);
        CheckLoop(p, where, "RSLoopCount", g.RSLoopCount, double(g.RSDelayTime) + g.RSPlayTime);
        // A spin always begins at angle 0.
        checkStartAngle(0);
        break;
    default: p.Add(where, "RotateActionType " + std::to_string(g.RotateActionType) + " is not 0 to 3");
    }
}

void CheckColour(Problems& p, const std::string& where, const char* key, float c)
{
    if (c < 0 || c > 1)
        p.Add(where, std::string(key) + " " + Dec(c) + " is outside 0 to 1");
}

} // namespace

bool IsNormalBlockKind(int type) { return type == 0 || type == 3 || type == 6 || type == 9 || type == 13; }

std::optional<int> LevelNumberFromPath(const fs::path& path)
{
    std::string stem = path.filename().string();
    if (engine::EndsWith(stem, ".json"))
        stem.resize(stem.size() - 5);
    // The emptiness test must come first, because front() on an empty string is undefined.
    // Requiring a leading digit 1 to 9 refuses signs and leading zeros: "12.json" goes on to be
    // parsed as 12, while "012.json" has no level number.
    if (stem.empty() || stem.front() < '1' || stem.front() > '9')
        return std::nullopt;
    auto n = engine::ParseInt32(stem);
    if (!n || *n < 1)
        return std::nullopt;
    return n;
}

std::vector<std::string> CheckLevelRecord(const LevelRecord& r, std::string_view source, std::optional<int> levelNumber)
{
    Problems p(source);

    // Without a known number this rule is skipped. With one, level 10 must carry a reward and
    // level 12 must not.
    if (levelNumber)
    {
        bool gift = IsGiftLevelNumber(*levelNumber);
        if (gift && !r.IsRewardLevel())
            p.Add("bounceType", "level " + std::to_string(*levelNumber) +
                                    " is a gift level and needs a hanging reward (bounceType > 0)");
        if (!gift && r.IsRewardLevel())
            p.Add("bounceType", "level " + std::to_string(*levelNumber) +
                                    " is not a gift level, so it must not carry a reward");
    }
    // Reward levels end here, so their groups and blocks go unchecked. Zero balls is accepted for
    // them, while other levels need at least one.
    if (r.IsRewardLevel())
    {
        if (r.ballCount < 0)
            p.Add("ballCount", "is negative");
        return p.Take();
    }

    if (r.ballCount < 1)
        p.Add("ballCount", std::to_string(r.ballCount) + " leaves the player no ball");

    // Maps a group's number to its index in r.groups, since blocks name groups by number and not
    // by position.
    std::map<int, size_t> groupByNumber;
    for (size_t i = 0; i < r.groups.size(); ++i)
    {
        const LevelGroup& g = r.groups[i];
        std::string where = "groups[" + std::to_string(i) + "]";
        CheckGroup(p, g, where);
        if (auto n = g.Number())
        {
            // emplace leaves an existing entry alone, so the first group with a number wins.
            // Blocks are later placed with that first record, and the message points back to it.
            auto [it, fresh] = groupByNumber.emplace(*n, i);
            if (!fresh)
                p.Add(where, "name \"" + g.name + "\" repeats groups[" + std::to_string(it->second) + "]");
        }
    }

    // Zero means that no group is named, so it needs no record.
    if (r.lightGourp != 0 && !groupByNumber.count(r.lightGourp))
        p.Add("lightGourp", "group " + std::to_string(r.lightGourp) + " has no group record");

    // Maps each occupied cell to the first block found there, so a later duplicate can name the
    // block it collides with.
    std::map<std::pair<int, int>, size_t> cells;
    std::set<int> usedGroups;
    bool anyNormal = false;
    for (size_t i = 0; i < r.blocks.size(); ++i)
    {
        const LevelBlock& b = r.blocks[i];
        std::string where = "blocks[" + std::to_string(i) + "]";
        anyNormal = anyNormal || IsNormalBlockKind(b.type);

        auto [it, fresh] = cells.emplace(std::make_pair(b.px, b.py), i);
        if (!fresh)
            p.Add(where, "cell " + Cell(b.px, b.py) + " is already taken by blocks[" + std::to_string(it->second) + "]");
        if (i > 0)
        {
            const LevelBlock& prev = r.blocks[i - 1];
            // Pairs compare by x, then y: (2, 5) followed by (3, 0) is in order, the reverse is
            // reported. Equal cells pass here because the comparison is strict; the duplicate
            // check above covers them. Only neighbours are compared, which is enough to show
            // whether the whole list is sorted.
            if (std::make_pair(b.px, b.py) < std::make_pair(prev.px, prev.py))
                p.Add(where, "cell " + Cell(b.px, b.py) + " comes after " + Cell(prev.px, prev.py) +
                                 ": blocks go column by column (x, then y)");
        }

        CheckColour(p, where, "cr", b.cr);
        CheckColour(p, where, "cg", b.cg);
        CheckColour(p, where, "cb", b.cb);
        // The range is half open: 0 is accepted and 360 is not, so a full turn has to be written
        // as 0.
        if (b.rz < 0 || b.rz >= 360)
            p.Add(where, "rz " + Dec(b.rz) + " is outside [0, 360)");

        if (b.groupIdx < 0)
            p.Add(where, "groupIdx " + std::to_string(b.groupIdx) + " is negative");
        // A negative index has just been reported and is then treated as ungrouped. With no layer
        // to move it, the block's local position must equal its cell exactly, without tolerance.
        if (b.groupIdx <= 0)
        {
            if (b.locPx != static_cast<float>(b.px) || b.locPy != static_cast<float>(b.py))
                p.Add(where, "an ungrouped block's local position " + Cell(b.locPx, b.locPy) + " is not its cell " +
                                 Cell(b.px, b.py));
            continue;
        }
        auto g = groupByNumber.find(b.groupIdx);
        if (g == groupByNumber.end())
        {
            p.Add(where, "groupIdx " + std::to_string(b.groupIdx) + " names no group record");
            continue;
        }
        // Recorded before the position test, so a misplaced block still counts as content and its
        // group is not also reported as empty.
        usedGroups.insert(b.groupIdx);
        // Where the block stands when play starts: inside its layer at the
        // layer's start pose. That place must lie in the block's cell.
        const LevelGroup& layer = r.groups[g->second];
        // Turns the local position by the layer's angle, then shifts it by the layer's position.
        // With a layer at (2, 0) turned 90 degrees, local (1, 0) lands at (2, 1), so the block's
        // cell must be (2, 1).
        double a = layer.rz * 3.14159265358979323846 / 180.0;
        double x = layer.px + std::cos(a) * b.locPx - std::sin(a) * b.locPy;
        double y = layer.py + std::sin(a) * b.locPx + std::cos(a) * b.locPy;
        // Rounding gives the cell some slack: an x from 1.5 up to but not including 2.5 belongs to
        // cell 2.
        if (CellOf(x) != b.px || CellOf(y) != b.py)
            p.Add(where, "starts at " + Cell(x, y) + " inside groupLayer" + std::to_string(b.groupIdx) +
                             ", outside its cell " + Cell(b.px, b.py));
    }

    // Runs after the block loop, when usedGroups is complete. A repeated group record is not in
    // the table, so it is reported as a repeat and not here.
    for (const auto& [n, i] : groupByNumber)
        if (!usedGroups.count(n))
            p.Add("groups[" + std::to_string(i) + "]", "groupLayer" + std::to_string(n) + " holds no block");

    // An empty block list also ends up here, since the flag is set only inside the loop.
    if (!anyNormal)
        p.Add("blocks", "no normal block (kinds 0, 3, 6, 9, 13): the level could not be won");
    return p.Take();
}

std::vector<std::string> CheckLevelText(std::string_view text, std::string_view source, std::optional<int> levelNumber)
{
    LevelReadResult read = LevelRecord::Read(text, source);
    // The record may be dereferenced only after this test; a failed read returns its single error
    // and skips the rules.
    if (!read)
        return {read.error};
    std::vector<std::string> problems = CheckLevelRecord(*read.record, source, levelNumber);
    // Writes the parsed record back and compares it with the input character by character, so a
    // file can satisfy the level rules and still be reported for its spacing or key order.
    if (read.record->ToText() != text)
        problems.push_back(std::string(source) +
                           ": the text is not the writer's form (compact, keys in order, ints as integers, "
                           "decimals as text; write it with the level generator or the editor)");
    return problems;
}

std::vector<std::string> CheckLevelFile(const fs::path& path)
{
    // Binary mode keeps line endings as stored; translating them could hide a difference from the
    // exact comparison in CheckLevelText.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {path.string() + ": cannot be read"};
    std::ostringstream text;
    text << in.rdbuf();
    return CheckLevelText(text.str(), path.string(), LevelNumberFromPath(path));
}

// Keeps the order of the arguments and sorts only within a directory. Files named directly are
// taken whatever their extension, and a file reached twice is listed twice. Arguments that are
// neither are added to problems, and the loop continues.
std::vector<fs::path> CollectLevelFiles(const std::vector<fs::path>& args, std::vector<std::string>& problems)
{
    std::vector<fs::path> files;
    for (const fs::path& arg : args)
    {
        std::error_code ec;
        // The overload with an error code returns false on failure instead of throwing, so a
        // missing path falls through to the last branch.
        if (fs::is_directory(arg, ec))
        {
            std::vector<fs::path> found;
            // Looks at the directory's own entries and does not descend into subfolders.
            for (const auto& entry : fs::directory_iterator(arg, ec))
                if (entry.is_regular_file() && entry.path().extension() == ".json")
                    found.push_back(entry.path());
            // Directory iteration has no specified order, so sorting makes the output repeatable.
            // Comparing numbers puts "2.json" before "10.json", which a comparison by name would
            // reverse.
            std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
                auto na = LevelNumberFromPath(a), nb = LevelNumberFromPath(b);
                if (na && nb && *na != *nb)
                    return *na < *nb;
                // Numbered files come before those without a level number, such as "test.json";
                // the latter are then ordered by name.
                if (na.has_value() != nb.has_value())
                    return na.has_value();
                return a.filename() < b.filename();
            });
            files.insert(files.end(), found.begin(), found.end());
        }
        else if (fs::is_regular_file(arg, ec))
            files.push_back(arg);
        else
            problems.push_back(arg.string() + ": no such file or directory");
    }
    return files;
}
