#pragma once

// One level played headless in the real level screen: the real GameScene with
// its gameplay installed (block rules, reward, aiming, cannon, level-end
// test), real physics, no display. Shots go through the screen's own touch
// handlers: a press, a drag that sets the pull, a physics step, a release.
//
// The engine keeps its state in process-wide singletons, so a process holds
// at most one session; the solver copies a session by forking the process.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/GameManager.h"

class GameScene;

namespace LevelSolver
{

// What the board looks like between shots.
struct BoardState
{
    int normalLeft = 0;    // normal blocks still resting on the board
    int breakableLeft = 0; // glass and TNT still on the board
    int ballsLeft = 0;
    int ballsUsed = 0;
    int rewardHits = 0; // gift level: counted hits on the hanging reward
    bool won = false;
    bool lost = false;
    bool giftLevel = false;
    bool settled = true; // false when the board never came to rest
    float time = 0;      // game seconds since the level was loaded
};

struct AimLimits
{
    float maxPull = 105;  // longest pull
    float maxPullY = -20; // the pull's y never goes above this
    float minShot = 30;   // a pull must be longer than this to shoot
    float velocityRatio = 1.5f;
};

class LevelSession
{
public:
    // Sets the engine up for headless play (once per process): component
    // kinds, scenes, physics, an in-memory preference store, a fixed clock,
    // the random seed and the data root ("" keeps the default).
    static void PrepareProcess(const std::string& dataRoot, unsigned seed);

    // Loads level n as the player's current level. False when the level
    // screen or the level could not be built (error says why).
    bool Load(int level, std::string& error);

    BoardState State() const;
    AimLimits Limits() const;
    // Balls the level gives: the level screen's count, or on a gift level
    // (which never runs out) the count of its record, as a shot budget.
    int BallBudget() const;
    // Whether a group of the board moves or turns on its own.
    bool BoardMoves() const;

    // The normal blocks still on the board: "(x, y)" in board cells, with
    // "loose" for one that is falling.
    std::vector<std::string> BlocksLeft() const;

    // Presses, drags to the pull, lets one physics step run and releases.
    // Returns the pull the screen actually took (after its clamping).
    engine::Vec2 Shoot(engine::Vec2 pull);
    // Runs frames until nothing moves (no ball in flight, no loose block),
    // the level is decided, or maxSeconds of game time have passed.
    void Settle(float maxSeconds = 12.0f);
    // Lets game time pass with nothing shot (moving groups go on moving).
    void Wait(float seconds);

    bool Decided() const { return mWon || mLost; }

private:
    // The game state's link to the screen, taken over from the screen: the
    // game's own end test decides, and its win or loss is recorded here
    // instead of opening the popups; the refreshes go on to the screen.
    class Outcome : public GameSceneLink
    {
    public:
        explicit Outcome(LevelSession& session) : mSession(session) {}
        void RefreshLevelBlockProgress(float ratio) override;
        void RefreshLevelBallCount(int ballCount) override;
        void RefreshScore(int score) override;
        void PopGameFinish(bool isRewardLevel) override;
        void PopDieLayer() override;

    private:
        LevelSession& mSession;
    };

    GameScene* mScene = nullptr;
    Outcome mOutcome{*this};
    bool mWon = false;
    bool mLost = false;
    int mFrames = 0;
    int mBudget = 0;
};

} // namespace LevelSolver
