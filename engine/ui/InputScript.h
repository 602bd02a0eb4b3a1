#pragma once

// Scripted input for headless runs: pointer presses, moves and releases,
// taps, drags and screenshots at given frames or times. The format is
// documented in docs/input-script.md.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine
{

enum class ScriptActionKind
{
    Down,       // pointer pressed at a point
    Move,       // pointer moved (pressed or not)
    Up,         // pointer released at a point
    Screenshot, // write the frame to "<name>.png" in the screenshot folder
    Quit,       // stop the run
};

struct ScriptAction
{
    int frame = 0;
    ScriptActionKind kind = ScriptActionKind::Down;
    Vec2 position;    // logical screen pixels, y down
    std::string name; // screenshot name
};

class InputScript
{
public:
    // Parses a script. On failure returns nothing and sets error to
    // "line N: reason".
    static std::optional<InputScript> Parse(std::string_view text, std::string& error);
    // A script file is a regular file of at most kMaxFileBytes: a folder, a
    // device or a pipe is refused, so a script always ends.
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} << 20;
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    // Actions due at this frame, in script order.
    std::vector<ScriptAction> ActionsAt(int frame) const;
    const std::vector<ScriptAction>& Actions() const { return mActions; }
    int LastFrame() const;

private:
    std::vector<ScriptAction> mActions; // sorted by frame, stable
};

} // namespace engine
