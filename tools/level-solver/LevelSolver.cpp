/*
 * Searches for a line of shots that wins a level, using forked copies of the process as save
 * states. Isolated runs each solve or replay in its own child and gets the report back through a
 * pipe. Inside it, SolveHere loads the level once and keeps a beam of shot lines; for each line
 * EvaluateAfter replays the shots in a copy, and EvaluateHere forks once more per candidate. The
 * loaded session must stay untouched during the search, because every line is replayed from it.
 * Only when a line is chosen is it played in that session, which fills the report.
 */
#include "tools/level-solver/LevelSolver.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <random>
#include <set>
#include <tuple>

#include "engine/core/Text.h"
#include "game/BrekkaBounce.h"

namespace LevelSolver
{

namespace
{

// Solving and replaying start from the same seed, which a replay needs to give the same game
// again.
constexpr unsigned kSeed = 1;
constexpr float kPi = 3.14159265358979f;

// What one simulated shot leaves behind, sent back through a pipe.
struct Outcome
{
    // An Outcome crosses the pipe as raw bytes, so its members must be plain values without
    // pointers or strings.
    BoardState state;
    engine::Vec2 taken;
    // Stays false when the simulation's process failed. The default board has no blocks left and
    // would score 0, better than a board with blocks standing, so this must be tested before the
    // state is used.
    bool valid = false;
};

// Search, final run and replay all play a shot through here, so the same launches meet the same
// waits and the same settling. The outcome is valid even if the board never came to rest.
Outcome Play(LevelSession& session, const Launch& launch)
{
    Outcome o;
    if (launch.wait > 0)
        session.Wait(launch.wait);
    o.taken = session.Shoot(launch.pull);
    session.Settle();
    o.state = session.State();
    o.valid = true;
    return o;
}

// A write may take only part of the data, so it goes on until all is gone. A size of 0 succeeds
// without touching the descriptor, which empty strings and lists rely on.
bool WriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, void* data, size_t size)
{
    char* p = static_cast<char*>(data);
    while (size > 0)
    {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A read of 0 means the writer closed its end early; a partial record counts as a failure.
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// fork(), waiting a little while the system is short of processes.
pid_t ForkPatiently()
{
    for (int i = 0;; ++i)
    {
        const pid_t pid = ::fork();
        // Only a shortage of processes is waited out, in up to 200 pauses of 10 ms, about 2
        // seconds; any other error goes back to the caller at once as a negative pid.
        if (pid >= 0 || errno != EAGAIN || i >= 200)
            return pid;
        ::usleep(10000);
    }
}

// The child's end: no destructors, no buffered output of the parent's.
[[noreturn]] void ChildExit(int code)
{
    ::_exit(code);
}

// Plays every candidate from the session's present state, each in a forked
// copy of this process, at most `workers` at once.
std::vector<Outcome> EvaluateHere(LevelSession& session, const std::vector<Launch>& candidates, int workers)
{
    // Results stand at the index of their candidate, whatever order the children finish in, and an
    // entry that never arrives stays invalid.
    std::vector<Outcome> results(candidates.size());
    struct Running
    {
        pid_t pid;
        int fd;
        size_t index;
    };
    std::vector<Running> running;
    size_t next = 0;
    int forkRetries = 0;
    workers = std::max(workers, 1);
    while (next < candidates.size() || !running.empty())
    {
        while (static_cast<int>(running.size()) < workers && next < candidates.size())
        {
            int fds[2];
            // Leaves only the filling loop: children already running are still collected, which
            // frees descriptors for another try.
            if (::pipe(fds) != 0)
                break;
            const pid_t pid = ForkPatiently();
            if (pid == 0)
            {
                ::close(fds[0]);
                // The fork has copied the whole game, so this shot changes the child's board only
                // and the parent's session stays ready for the next candidate.
                const Outcome o = Play(session, candidates[next]);
                ChildExit(WriteAll(fds[1], &o, sizeof o) ? 0 : 1);
            }
            ::close(fds[1]);
            // `next` has not moved on, so the same candidate is tried again in a later round.
            if (pid < 0)
            {
                ::close(fds[0]);
                break;
            }
            running.push_back({pid, fds[0], next});
            ++next;
        }
        if (running.empty())
        {
            // No process could be started: the system is short of them for
            // a moment, or for good (then the rest stay invalid).
            if (++forkRetries > 200)
                break;
            ::usleep(10000);
            continue;
        }
        // Only rounds in a row without a running child count towards giving up.
        forkRetries = 0;
        // The outcome is far smaller than a pipe's buffer, so the child has
        // finished writing when it has exited.
        int status = 0;
        // With several children running, the oldest is polled first, and if it is still busy the
        // call below sleeps until some child ends. With a single one left, this call itself waits.
        pid_t done = ::waitpid(running.front().pid, &status, running.size() > 1 ? WNOHANG : 0);
        if (done == 0)
            done = ::waitpid(-1, &status, 0);
        auto it =
            std::find_if(running.begin(), running.end(), [&](const Running& r) { return r.pid == done; });
        if (it == running.end())
        {
            // An interrupted wait goes round again; any other failure ends the evaluation and
            // leaves the outstanding results invalid.
            if (done < 0 && errno != EINTR)
                break;
            continue;
        }
        Outcome o;
        // The exit code is checked before the pipe is read, so nothing from a child that crashed
        // or wrote only part is taken over.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && ReadAll(it->fd, &o, sizeof o))
            results[it->index] = o;
        ::close(it->fd);
        running.erase(it);
    }
    return results;
}

// Copies the level as it stands after the load, replays `prefix` in the copy
// and evaluates the candidates from there.
std::vector<Outcome> EvaluateAfter(LevelSession& root, const std::vector<Launch>& prefix,
                                   const std::vector<Launch>& candidates, int workers)
{
    std::vector<Outcome> results(candidates.size());
    // Spares a fork when there is nothing to refine.
    if (candidates.empty())
        return results;
    int fds[2];
    if (::pipe(fds) != 0)
        return results;
    const pid_t pid = ForkPatiently();
    if (pid == 0)
    {
        ::close(fds[0]);
        // The earlier shots are played once for all candidates: 3 shots and 100 candidates cost
        // 103 plays, against 400 if each candidate replayed the line itself.
        for (const Launch& l : prefix)
            Play(root, l);
        const std::vector<Outcome> out = EvaluateHere(root, candidates, workers);
        ChildExit(WriteAll(fds[1], out.data(), out.size() * sizeof(Outcome)) ? 0 : 1);
    }
    ::close(fds[1]);
    if (pid < 0)
    {
        ::close(fds[0]);
        return results;
    }
    // Read before waiting: the list may be larger than the pipe's buffer.
    std::vector<Outcome> got(candidates.size());
    // The child sends one Outcome per candidate, valid or not, so both sides know the length
    // without a header.
    const bool ok = ReadAll(fds[0], got.data(), got.size() * sizeof(Outcome));
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    // All or nothing: unless the whole list arrived and the child ended well, each candidate
    // counts as failed.
    if (ok && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        results = std::move(got);
    return results;
}

// Both ends are included: with a threshold of 30 and a longest pull of 105, three steps give 30.5,
// 67.75 and 105.
float StrengthAt(const AimLimits& limits, int i, int steps)
{
    // From just over the shot threshold to the longest pull.
    const float lo = limits.minShot + 0.5f;
    if (steps <= 1)
        return limits.maxPull;
    return lo + (limits.maxPull - lo) * static_cast<float>(i) / static_cast<float>(steps - 1);
}

// Both ends are included here too: 45 to 135 degrees in three steps gives 45, 90 and 135. A single
// step shoots straight up.
float AngleAt(const SearchOptions& o, int i, int steps)
{
    if (steps <= 1)
        return 90.0f;
    return o.minAngle + (o.maxAngle - o.minAngle) * static_cast<float>(i) / static_cast<float>(steps - 1);
}

// At least 2, because GridStep divides by the count less one. Otherwise the count scales with the
// breadth: 5 steps at 0.5 make 2.5, rounded to 3.
int Steps(int steps, float breadth)
{
    return std::max(2, static_cast<int>(std::lround(steps * breadth)));
}

// Pulls are kept to a thousandth, so reports read cleanly and replay alike.
float Round3(float v)
{
    return std::round(v * 1000.0f) / 1000.0f;
}

// The pull that sends the ball at `angle` degrees above the horizontal.
engine::Vec2 PullFor(float angleDeg, float strength)
{
    const float a = angleDeg * kPi / 180.0f;
    // The pull points away from the shot: 90 degrees at strength 60 is a pull straight down, (0,
    // -60).
    return engine::Vec2(Round3(-std::cos(a) * strength), Round3(-std::sin(a) * strength));
}

// Undoes PullFor, apart from its rounding: (-30, -40) gives strength 50 and about 53.1 degrees.
void PolarOf(engine::Vec2 pull, float& angleDeg, float& strength)
{
    strength = std::sqrt(pull.x * pull.x + pull.y * pull.y);
    angleDeg = std::atan2(-pull.y, -pull.x) * 180.0f / kPi;
}

struct Step
{
    float angle;
    float strength;
};

// The spacing of neighbouring launches in CandidateGrid. It has to follow AngleAt and StrengthAt,
// including the 0.5 above the threshold: limits of 30 and 105 in four steps lie about 24.8 apart.
Step GridStep(const AimLimits& limits, const SearchOptions& o)
{
    const int na = Steps(o.angleSteps, o.breadth);
    const int ns = Steps(o.strengthSteps, o.breadth);
    return {(o.maxAngle - o.minAngle) / static_cast<float>(na - 1),
            (limits.maxPull - limits.minShot - 0.5f) / static_cast<float>(ns - 1)};
}

// A line of shots and the board it led to. The board is only a summary; to go on from it the
// prefix is replayed from the loaded level.
struct Node
{
    std::vector<Launch> prefix;
    BoardState state;
};

struct Child
{
    // An index into the current beam, so it means nothing once the beam has been swapped.
    size_t parent;
    Launch launch;
    Outcome outcome;
    double key;        // Score of the outcome
    double steadiness; // mean score of the grid launches round it: breaks ties
};

bool Better(const Child& a, const Child& b)
{
    // Scores are built from whole counts, so exact ties are common and the steadiness often
    // decides.
    return a.key != b.key ? a.key > b.key : a.steadiness > b.steadiness;
}

// Gives each grid launch the mean score of its grid neighbours (one step in
// angle or strength, the same wait), so that of two launches that do as
// well the one a less exact hand also gets is chosen.
void RateSteadiness(std::vector<Child>& children, const Step& step)
{
    for (Child& c : children)
    {
        float a0 = 0, s0 = 0;
        PolarOf(c.launch.pull, a0, s0);
        double sum = 0;
        int n = 0;
        for (const Child& o : children)
        {
            // Launches with different waits meet a different board and say nothing about each
            // other.
            if (&o == &c || o.launch.wait != c.launch.wait)
                continue;
            float a1 = 0, s1 = 0;
            PolarOf(o.launch.pull, a1, s1);
            // The extra hundredth of a step absorbs the rounding of the pulls. Both limits apply
            // together, so diagonal neighbours count and a launch inside the grid has up to eight.
            if (std::fabs(a1 - a0) <= step.angle * 1.01f && std::fabs(s1 - s0) <= step.strength * 1.01f)
            {
                sum += o.key;
                ++n;
            }
        }
        // A launch without neighbours falls back on its own score, which neither helps nor harms
        // it.
        c.steadiness = n ? sum / n : c.key;
    }
}

// Call this after the last shot: the ball count is the number of launches in the report, and the
// rest is read from the session's final board.
void Finish(LevelReport& report, const LevelSession& session)
{
    const BoardState end = session.State();
    report.leftAt = engine::Join(session.BlocksLeft(), "; ");
    report.won = end.won;
    report.ballsUsed = static_cast<int>(report.launches.size());
    report.blocksLeft =
        end.giftLevel ? std::max(0, BrekkaBounce::kCountedHits + 1 - end.rewardHits) : end.normalLeft;
}

} // namespace

// A win with 3 balls scores 997000 and one with 4 scores 996000, so shorter wins lead. Without a
// win, two normal blocks and one breakable give -205, and three hits on a gift level give 300.
double Score(const BoardState& s)
{
    if (s.won)
        return 1e6 - 1000.0 * s.ballsUsed;
    if (s.giftLevel)
        return 100.0 * s.rewardHits;
    return -100.0 * s.normalLeft - 5.0 * s.breakableLeft;
}

bool IsLegalPull(engine::Vec2 pull, const AimLimits& limits)
{
    const float len = std::sqrt(pull.x * pull.x + pull.y * pull.y);
    // Rounding each part to a thousandth can make a longest pull slightly too long, hence the
    // small allowance. The y test turns away flat shots: with a limit of -20, a pull of (-60, -10)
    // is not legal.
    return len > limits.minShot && len <= limits.maxPull + 1e-3f && pull.y <= limits.maxPullY;
}

std::vector<Launch> CandidateGrid(const AimLimits& limits, const SearchOptions& options)
{
    std::vector<Launch> out;
    const int na = Steps(options.angleSteps, options.breadth);
    const int ns = Steps(options.strengthSteps, options.breadth);
    for (float wait : options.waits)
        for (int s = 0; s < ns; ++s)
            for (int a = 0; a < na; ++a)
            {
                // Weak and flat combinations drop out here: strength 30.5 at 30 degrees has a y of
                // -15.25, above a limit of -20. The list is therefore often shorter than the
                // product of the steps.
                const engine::Vec2 pull = PullFor(AngleAt(options, a, na), StrengthAt(limits, s, ns));
                if (IsLegalPull(pull, limits))
                    out.push_back({pull, wait});
            }
    return out;
}

Launch Perturbed(const Launch& launch, float degrees, float percent, const AimLimits& limits)
{
    float angle = 0, strength = 0;
    PolarOf(launch.pull, angle, strength);
    Launch out = launch;
    // The strength changes in proportion and stops at the longest pull: 10 percent on 60 gives 66.
    out.pull = PullFor(angle + degrees, std::min(strength * (1.0f + percent / 100.0f), limits.maxPull));
    return out;
}

// Looks half a grid step to each side, in angle, in strength and in both. Round 90 degrees and 60,
// with steps of 10 and 20, it tries 85, 90 and 95 degrees at 50, 60 and 70, leaving out the
// centre.
std::vector<Launch> Refinements(const Launch& centre, const AimLimits& limits, const SearchOptions& options)
{
    const Step step = GridStep(limits, options);
    float angle = 0, strength = 0;
    PolarOf(centre.pull, angle, strength);
    std::vector<Launch> out;
    for (int da = -1; da <= 1; ++da)
        for (int ds = -1; ds <= 1; ++ds)
        {
            if (da == 0 && ds == 0)
                continue;
            // For a centre already at the longest pull the stronger neighbours fall onto the
            // unchanged strength, so the list can hold the same pull twice.
            const float s =
                std::min(strength + 0.5f * step.strength * static_cast<float>(ds), limits.maxPull);
            const engine::Vec2 pull = PullFor(angle + 0.5f * step.angle * static_cast<float>(da), s);
            if (IsLegalPull(pull, limits))
                out.push_back({pull, centre.wait});
        }
    return out;
}

namespace
{

LevelReport SolveHere(int level, const std::string& dataRoot, const SearchOptions& options)
{
    LevelReport report;
    report.level = level;
    LevelSession::PrepareProcess(dataRoot, kSeed);
    LevelSession root;
    if (!root.Load(level, report.error))
        return report;
    report.loaded = true;
    const BoardState start = root.State();
    report.giftLevel = start.giftLevel;
    report.ballsAvailable = root.BallBudget();
    const AimLimits limits = root.Limits();
    SearchOptions search = options;
    // On a board that does not move by itself a pause before the shot gains nothing, so one wait
    // of 0 replaces the list and cuts the grid accordingly.
    if (!root.BoardMoves())
        search.waits = {0.0f};
    // Each ball counts one hit on the reward whatever else it does, so the
    // best next hit is all a gift level needs.
    if (start.giftLevel)
        search.beamWidth = 1;
    const std::vector<Launch> grid = CandidateGrid(limits, search);
    const Step step = GridStep(limits, search);

    // Seeded from the level and the aim seed alone, so the same options give the same wobbles:
    // level 2 with aim seed 5 starts from 15843.
    std::mt19937 hand(static_cast<unsigned>(level) * 7919u + search.aimSeed);
    std::vector<Node> beam{{{}, start}};
    // Points into `beam`, so it has to be set again after each swap.
    const Node* best = &beam.front();
    std::vector<Node> next;
    // Each pass lengthens the lines by one shot and the search ends as soon as the leading line
    // has won, so it does not go on to longer lines.
    for (int shot = 0; shot < report.ballsAvailable && !best->state.won; ++shot)
    {
        std::vector<Child> children;
        for (size_t n = 0; n < beam.size(); ++n)
        {
            const Node& node = beam[n];
            // A decided board takes no further shots.
            if (node.state.won || node.state.lost)
                continue;
            std::vector<Outcome> outcomes = EvaluateAfter(root, node.prefix, grid, search.workers);
            report.simulations += static_cast<long long>(grid.size());
            std::vector<Child> mine;
            // Failed simulations are counted but get no Child, so they neither compete nor weigh
            // on their neighbours' steadiness.
            for (size_t i = 0; i < grid.size(); ++i)
                if (!outcomes[i].valid)
                    ++report.failedSimulations;
                else
                    mine.push_back({n, grid[i], outcomes[i], Score(outcomes[i].state), 0});
            RateSteadiness(mine, step);
            // A finer look round the best launches; a finer launch is as
            // steady as the one it came from.
            std::sort(mine.begin(), mine.end(), Better);
            // The two lists run in step. Neighbouring centres can share a midpoint, and such a
            // launch is played once, with the steadiness of the better centre because `mine` is
            // sorted.
            std::vector<Launch> finer;
            std::vector<double> finerSteadiness;
            for (size_t i = 0; i < mine.size() && static_cast<int>(i) < search.refineTop; ++i)
                for (const Launch& l : Refinements(mine[i].launch, limits, search))
                    if (std::find(finer.begin(), finer.end(), l) == finer.end())
                    {
                        finer.push_back(l);
                        finerSteadiness.push_back(mine[i].steadiness);
                    }
            std::vector<Outcome> fine = EvaluateAfter(root, node.prefix, finer, search.workers);
            report.simulations += static_cast<long long>(finer.size());
            for (size_t i = 0; i < finer.size(); ++i)
                if (!fine[i].valid)
                    ++report.failedSimulations;
                else
                    mine.push_back({n, finer[i], fine[i], Score(fine[i].state), finerSteadiness[i]});
            children.insert(children.end(), mine.begin(), mine.end());
        }
        // Nothing could be played on, so the best line of the pass before stands.
        if (children.empty())
            break;
        // The best states, one per distinct result of a parent, so the beam
        // holds different boards rather than near-copies of one shot.
        std::stable_sort(children.begin(), children.end(), Better);
        next.clear();
        // Two shots from one parent that both leave 4 normal blocks and 1 breakable count as one
        // result, and the better sorted is kept. The parent is part of the key, so equal counts
        // reached from different boards both stay.
        std::set<std::tuple<size_t, int, int, int>> seen;
        for (const Child& c : children)
        {
            if (static_cast<int>(next.size()) >= std::max(search.beamWidth, 1))
                break;
            const BoardState& s = c.outcome.state;
            if (!seen.insert({c.parent, s.normalLeft, s.breakableLeft, s.rewardHits}).second)
                continue;
            Node child{beam[c.parent].prefix, s};
            Launch played = c.launch;
            // With aim noise the line goes on from the shot as an unsteady hand would have played
            // it, so the wobbled launch is simulated and takes the place of the exact one.
            if (search.aimNoise > 0)
            {
                std::uniform_real_distribution<float> wobble(-search.aimNoise, search.aimNoise);
                // Drawn in a statement of its own: two draws among the arguments of one call could
                // happen in either order and would make runs differ.
                const float degrees = wobble(hand);
                played = Perturbed(c.launch, degrees, wobble(hand), limits);
                const std::vector<Outcome> o = EvaluateAfter(root, child.prefix, {played}, 1);
                report.simulations += 1;
                if (!o.front().valid)
                {
                    ++report.failedSimulations;
                    continue;
                }
                // The state must belong to the launch that enters the prefix, or later shots would
                // be judged from a board the replay never reaches.
                child.state = o.front().state;
            }
            child.prefix.push_back(played);
            next.push_back(std::move(child));
        }
        if (next.empty())
            break;
        beam.swap(next);
        best = &beam.front();
    }

    // The line found, played once more here: its own outcome is the report.
    const std::vector<Launch> line = best->prefix;
    // From here on the loaded session itself moves forward, so EvaluateAfter, which replays from
    // the start, can no longer be used on it.
    for (size_t i = 0; i < line.size(); ++i)
    {
        // Neighbours of this shot, from the board as the earlier shots left it.
        const std::vector<Launch> around = Refinements(line[i], limits, search);
        // Must come before the shot is played in `root`, since the copies start from the board as
        // it is now.
        const std::vector<Outcome> near = EvaluateHere(root, around, search.workers);
        report.simulations += static_cast<long long>(around.size());
        const Outcome here = Play(root, line[i]);
        const double score = Score(here.state);
        int asGood = 0;
        for (const Outcome& o : near)
        {
            report.failedSimulations += !o.valid;
            // The margin is the share of neighbours that do at least as well: 6 of 8 give 0.75. A
            // failed simulation still counts in the total, so it lowers the margin.
            asGood += o.valid && Score(o.state) >= score;
        }
        report.margins.push_back(
            around.empty() ? 0.0f : static_cast<float>(asGood) / static_cast<float>(around.size()));
        // The pull asked for: replaying it gives exactly this game again.
        report.launches.push_back(line[i]);
    }
    Finish(report, root);
    return report;
}

LevelReport ReplayHere(int level, const std::string& dataRoot, const std::vector<Launch>& launches)
{
    LevelReport report;
    report.level = level;
    LevelSession::PrepareProcess(dataRoot, kSeed);
    LevelSession session;
    if (!session.Load(level, report.error))
        return report;
    report.loaded = true;
    report.giftLevel = session.State().giftLevel;
    report.ballsAvailable = session.BallBudget();
    for (const Launch& l : launches)
    {
        // Shots after the end of the level are dropped, so the report may list fewer launches than
        // were given.
        if (session.Decided())
            break;
        Play(session, l);
        report.launches.push_back(l);
    }
    Finish(report, session);
    return report;
}

// The report crosses from the child as plain fields and arrays.
struct ReportHeader
{
    // The lengths travel first because the strings and lists that follow carry none of their own.
    int level, loaded, won, giftLevel, ballsAvailable, ballsUsed, blocksLeft;
    long long simulations, failedSimulations;
    uint32_t launches, margins, error, leftAt;
};

void WriteReport(int fd, const LevelReport& r)
{
    const ReportHeader h{r.level,
                         r.loaded,
                         r.won,
                         r.giftLevel,
                         r.ballsAvailable,
                         r.ballsUsed,
                         r.blocksLeft,
                         r.simulations,
                         r.failedSimulations,
                         static_cast<uint32_t>(r.launches.size()),
                         static_cast<uint32_t>(r.margins.size()),
                         static_cast<uint32_t>(r.error.size()),
                         static_cast<uint32_t>(r.leftAt.size())};
    // The order has to match ReadReport. The chain stops at the first failed write, and the reader
    // then notices the short data.
    WriteAll(fd, &h, sizeof h) && WriteAll(fd, r.launches.data(), r.launches.size() * sizeof(Launch)) &&
        WriteAll(fd, r.margins.data(), r.margins.size() * sizeof(float)) &&
        WriteAll(fd, r.error.data(), r.error.size()) && WriteAll(fd, r.leftAt.data(), r.leftAt.size());
}

bool ReadReport(int fd, LevelReport& r)
{
    ReportHeader h{};
    // The lengths are checked before anything is resized, so a garbled header cannot ask for a
    // huge allocation.
    if (!ReadAll(fd, &h, sizeof h) || h.launches > 10000 || h.margins > 10000 || h.error > 100000 ||
        h.leftAt > 100000)
        return false;
    r.level = h.level;
    r.loaded = h.loaded;
    r.won = h.won;
    r.giftLevel = h.giftLevel;
    r.ballsAvailable = h.ballsAvailable;
    r.ballsUsed = h.ballsUsed;
    r.blocksLeft = h.blocksLeft;
    r.simulations = h.simulations;
    r.failedSimulations = h.failedSimulations;
    // Sized before the reads below, which write straight into this storage.
    r.launches.resize(h.launches);
    r.margins.resize(h.margins);
    r.error.resize(h.error);
    r.leftAt.resize(h.leftAt);
    return ReadAll(fd, r.launches.data(), r.launches.size() * sizeof(Launch)) &&
           ReadAll(fd, r.margins.data(), r.margins.size() * sizeof(float)) &&
           ReadAll(fd, r.error.data(), r.error.size()) && ReadAll(fd, r.leftAt.data(), r.leftAt.size());
}

// Runs `work` in a forked process, so the caller's own process keeps no
// level and can play any number of them.
template <typename Work> LevelReport Isolated(int level, Work work)
{
    // Carries the level and the error text when the child gives nothing usable; a good run returns
    // `got` instead.
    LevelReport report;
    report.level = level;
    int fds[2];
    if (::pipe(fds) != 0)
    {
        report.error = "no pipe for the level's process";
        return report;
    }
    const pid_t pid = ForkPatiently();
    if (pid == 0)
    {
        ::close(fds[0]);
        // The level is loaded and played entirely in the child, and all of it goes when the child
        // exits.
        WriteReport(fds[1], work());
        ChildExit(0);
    }
    ::close(fds[1]);
    if (pid < 0)
    {
        ::close(fds[0]);
        report.error = "the level's process could not start";
        return report;
    }
    LevelReport got;
    // Read before the wait, because a long report can fill the pipe and the child would then never
    // get to exit.
    const bool ok = ReadReport(fds[0], got);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    // A complete report still counts only if the child also ended normally with code 0.
    if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        report.error = WIFSIGNALED(status)
                           ? engine::Format("the level's process died of signal {0}", WTERMSIG(status))
                           : std::string("the level's process gave no report");
        return report;
    }
    return got;
}

} // namespace

LevelReport SolveLevel(int level, const std::string& dataRoot, const SearchOptions& options)
{
    // Capturing by reference works because Isolated runs the call before it returns, in a child
    // that has its own copy of these arguments.
    return Isolated(level, [&] { return SolveHere(level, dataRoot, options); });
}

LevelReport ReplayLevel(int level, const std::string& dataRoot, const std::vector<Launch>& launches)
{
    return Isolated(level, [&] { return ReplayHere(level, dataRoot, launches); });
}

// The result reads like "level 7: won with 2 of 5 balls, 0 blocks left;", followed by the pulls in
// the order they were played.
std::string FormatReport(const LevelReport& r)
{
    if (!r.loaded)
        return engine::Format("level {0}: not loaded: {1}", r.level, r.error);
    std::string text =
        engine::Format("level {0}: {1} with {2} of {3} balls, {4} {5} left;", r.level, r.won ? "won" : "lost",
                       r.ballsUsed, r.ballsAvailable, r.blocksLeft, r.giftLevel ? "hits" : "blocks");
    for (size_t i = 0; i < r.launches.size(); ++i)
    {
        const Launch& l = r.launches[i];
        text +=
            engine::Format(" ({0}, {1})", engine::FormatDecimal(l.pull.x), engine::FormatDecimal(l.pull.y));
        if (l.wait > 0)
            text += engine::Format(" after {0} s", engine::FormatDecimal(l.wait));
        // A replay has no margins, so its shots are listed without one; 0.75 is printed as 75%.
        if (i < r.margins.size())
            text += engine::Format(" margin {0}%", static_cast<int>(std::lround(r.margins[i] * 100)));
    }
    if (r.failedSimulations > 0)
        text += engine::Format("; {0} of {1} simulations failed", r.failedSimulations, r.simulations);
    // The remaining blocks are named only for a level that was not won.
    if (!r.won && !r.leftAt.empty())
        text += "; left at " + r.leftAt;
    return text;
}

} // namespace LevelSolver
