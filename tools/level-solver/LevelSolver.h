#pragma once

// Searches launch vectors that win a level, playing it in the real level
// screen (LevelSession). For each ball a grid of pull angles and strengths
// over the legal range is tried, then a finer grid round the best ones; the
// board states that knock the most loose are kept (a small beam) and the
// search goes on from each. A state is copied by forking the process after
// the level load and replaying the shots chosen so far, which the fixed step
// and fixed seed make exact. The winning line is finally played once more in
// the calling process and its own outcome is reported.
//
// No continue and no cannon: the cannon only fires when the player arms it
// with its button, so a level must be won with its own balls.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "tools/level-solver/LevelSession.h"

namespace LevelSolver
{

struct Launch
{
    engine::Vec2 pull; // the drag's pull vector; the ball leaves along -pull
    float wait = 0;    // seconds waited before the press
    bool operator==(const Launch&) const = default;
};

struct SearchOptions
{
    int angleSteps = 49;   // launch directions between minAngle and maxAngle
    int strengthSteps = 6; // pull lengths between the shot threshold and the longest pull
    float minAngle = 12;   // degrees above the horizontal
    float maxAngle = 168;
    int refineTop = 4; // best launches refined on a finer grid
    int beamWidth = 3; // board states kept per ball
    // Waits tried before each shot on boards that move (the phase of a
    // moving group, or a group that moves once, can matter).
    std::vector<float> waits{0.0f, 0.8f, 1.6f};
    int workers = 1; // forked simulations at once
    // Multiplies angleSteps and strengthSteps (a cheaper search under sanitizers).
    float breadth = 1.0f;
    // A player's unsteady hand: each chosen launch is played turned by up to
    // this many degrees and with up to this many percent more or less pull
    // (a fixed pseudo-random draw per level). 0 plays the launches exactly.
    float aimNoise = 0;
    unsigned aimSeed = 1; // another seed gives another hand
};

struct LevelReport
{
    int level = 0;
    bool loaded = false;
    std::string error;
    bool won = false;
    bool giftLevel = false;
    int ballsAvailable = 0; // the level's balls as the level screen gives them
    int ballsUsed = 0;
    int blocksLeft = 0; // normal blocks left (gift level: hits still needed)
    std::string leftAt; // where the normal blocks left are, in board cells
    std::vector<Launch> launches;
    // Share of the neighbouring launches (one grid step away) that do as well
    // as the chosen one, per shot: low values mark a shot that needs exact aim.
    std::vector<float> margins;
    long long simulations = 0;
    // Simulations whose process died or gave no outcome (a crash in the game).
    long long failedSimulations = 0;
};

// How good a board state is for the search: higher is better.
double Score(const BoardState& s);

// The candidate grid for one shot, inside the legal pulls of limits.
std::vector<Launch> CandidateGrid(const AimLimits& limits, const SearchOptions& options);
// Launches round `centre` at a finer spacing (half the grid's), legal only.
std::vector<Launch> Refinements(const Launch& centre, const AimLimits& limits, const SearchOptions& options);
// The launch as an unsteady hand plays it: turned by `degrees` and its pull
// scaled by (1 + percent / 100), kept within the longest pull.
Launch Perturbed(const Launch& launch, float degrees, float percent, const AimLimits& limits);
// Whether a pull shoots and is left as it is by the screen's clamping.
bool IsLegalPull(engine::Vec2 pull, const AimLimits& limits);

// Searches a winning line for level n, in a process of its own (the caller
// may solve any number of levels). dataRoot "" keeps the default data root.
LevelReport SolveLevel(int level, const std::string& dataRoot, const SearchOptions& options);
// Plays the given launches on level n from its load, in a process of its
// own, and reports how the level stands after them.
LevelReport ReplayLevel(int level, const std::string& dataRoot, const std::vector<Launch>& launches);

// One line per level: "level 7: won with 3 of 5 balls; launches (x,y) ...".
std::string FormatReport(const LevelReport& report);

} // namespace LevelSolver
