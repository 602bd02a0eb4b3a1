// level-solver: plays levels headless in the real level screen and reports
// whether each can be won with its balls.
//
//   level-solver [options] [levels...]     levels: 7, 3-12; default all
//
// Exit code 0 when every level asked for was won, 1 otherwise, 2 on bad usage.

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Text.h"
#include "game/ItemManager.h"
#include "tools/level-solver/LevelSolver.h"

using namespace LevelSolver;

namespace
{

// The caller picks the stream: stdout when help was asked for, stderr after a bad argument. The
// defaults are written out by hand, so they have to follow SearchOptions and the start values in
// main.
void Usage(std::FILE* to)
{
    std::fputs("usage: level-solver [options] [levels...]\n"
               "  levels            numbers or ranges (7, 3-12); default: every level of the level table\n"
               "  --data-root DIR   the packaged data (default: the build's data folder)\n"
               "  --jobs N          levels played at once, each in its own process (default 1)\n"
               "  --workers N       simulations at once within a level (default: cores / jobs)\n"
               "  --beam N          board states kept per ball (default 3)\n"
               "  --breadth F       scales the grid of launches per shot (default 1)\n"
               "  --aim-noise D     plays each chosen launch up to D degrees and D percent off (default 0)\n"
               "  --aim-seed N      another draw of those errors (default 1)\n"
               "  --help            this text\n",
               to);
}

// Appends to out and keeps what is there, so several arguments add up and a level named twice is
// solved twice. On false nothing has been appended.
bool ParseLevels(const std::string& arg, std::vector<int>& out)
{
    // The search starts at 1 so that a leading minus stays part of the number. "3-12" splits at
    // index 1 into 3 and 12, while "-5" counts as a single number and fails the test for at least
    // 1.
    const auto dash = arg.find('-', 1);
    if (dash == std::string::npos)
    {
        const auto n = engine::ParseInt32(arg);
        if (!n || *n < 1)
            return false;
        out.push_back(*n);
        return true;
    }
    const auto a = engine::ParseInt32(arg.substr(0, dash));
    const auto b = engine::ParseInt32(arg.substr(dash + 1));
    // A range of one level such as 7-7 passes; a backward one such as 12-3 does not.
    if (!a || !b || *a < 1 || *b < *a)
        return false;
    for (int i = *a; i <= *b; ++i)
        out.push_back(i);
    return true;
}

struct Finished
{
    bool won = false;
    std::string line;
};

// Solves one level in a forked process; the report line comes back through
// a pipe, the outcome as the exit code.
pid_t StartLevel(int level, const std::string& dataRoot, const SearchOptions& options, int& readFd)
{
    // Returns -1 when either the pipe or the fork fails, and readFd is then left unset. On success
    // the caller owns readFd and must close it and reap the child.
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    // The child branch never returns to main: it leaves through _exit, which skips the exit
    // handlers and stdio buffers inherited from the parent.
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close(fds[0]);
        const LevelReport r = SolveLevel(level, dataRoot, options);
        const std::string line = FormatReport(r);
        ssize_t off = 0;
        while (off < static_cast<ssize_t>(line.size()))
        {
            // A pipe may take only part of the line, so off moves on by what was written and the
            // rest is offered again. An interrupted write is retried from the same place; any
            // other failure gives up on the text, but the exit code still carries the outcome.
            const ssize_t n = ::write(fds[1], line.data() + off, line.size() - static_cast<size_t>(off));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            off += n;
        }
        ::_exit(r.won ? 0 : 1);
    }
    ::close(fds[1]);
    // The parent's write end is already closed here, on success as well as failure. If it stayed
    // open, reads would never reach end of file, and children forked later would inherit it too.
    if (pid < 0)
    {
        ::close(fds[0]);
        return -1;
    }
    readFd = fds[0];
    return pid;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> levels;
    std::string dataRoot;
    SearchOptions options;
    int jobs = 1;
    int workers = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        // Takes the argument after the option and moves i onto it, so the loop does not read it
        // again as a level. With "--jobs 4", i ends on the 4.
        auto value = [&](const char* name) -> const char*
        {
            if (i + 1 >= argc)
            {
                std::fprintf(stderr, "level-solver: %s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h")
        {
            Usage(stdout);
            return 0;
        }
        if (a == "--data-root")
        {
            const char* v = value("--data-root");
            if (!v)
                return 2;
            dataRoot = v;
        }
        else if (a == "--jobs" || a == "--workers" || a == "--beam" || a == "--aim-seed")
        {
            const char* v = value(a.c_str());
            // A missing value becomes an empty optional and so takes the same error path as a
            // malformed number.
            const auto n = v ? engine::ParseInt32(v) : std::nullopt;
            if (!n || *n < 1)
            {
                std::fprintf(stderr, "level-solver: %s takes a whole number of at least 1\n\n", a.c_str());
                Usage(stderr);
                return 2;
            }
            if (a == "--aim-seed")
                options.aimSeed = static_cast<unsigned>(*n);
            else
                (a == "--jobs" ? jobs : a == "--workers" ? workers : options.beamWidth) = *n;
        }
        else if (a == "--breadth")
        {
            const char* v = value("--breadth");
            const auto f = v ? engine::ParseFloat(v) : std::nullopt;
            // Written as !(f > 0) because a NaN fails every comparison and is rejected this way; f
            // <= 0 would let it through.
            if (!f || !(*f > 0) || *f > 10)
            {
                std::fprintf(stderr, "level-solver: --breadth takes a number above 0, at most 10\n\n");
                Usage(stderr);
                return 2;
            }
            options.breadth = *f;
        }
        else if (a == "--aim-noise")
        {
            const char* v = value("--aim-noise");
            const auto f = v ? engine::ParseFloat(v) : std::nullopt;
            if (!f || !(*f >= 0) || *f > 30)
            {
                std::fprintf(stderr, "level-solver: --aim-noise takes a number from 0 to 30\n\n");
                Usage(stderr);
                return 2;
            }
            options.aimNoise = *f;
        }
        else if (!a.empty() && a[0] == '-')
        {
            std::fprintf(stderr, "level-solver: unknown option %s\n\n", a.c_str());
            Usage(stderr);
            return 2;
        }
        else if (!ParseLevels(a, levels))
        {
            std::fprintf(stderr, "level-solver: not a level or range: %s\n\n", a.c_str());
            Usage(stderr);
            return 2;
        }
    }

    // The parent only reads the tables; every level is played in a child.
    LevelSession::PrepareProcess(dataRoot, 1);
    const int levelCount = ItemManager::Instance().LevelCount;
    if (levels.empty())
        for (int i = 1; i <= levelCount; ++i)
            levels.push_back(i);
    // The lower bound was checked in ParseLevels; the upper one has to wait until the level table
    // has been read.
    for (int level : levels)
        if (level > levelCount)
        {
            // The game would wrap round to an earlier level; asking for one
            // past the table is more likely a slip.
            std::fprintf(stderr, "level-solver: level %d is past the last level (%d)\n", level, levelCount);
            return 2;
        }
    if (levels.empty())
    {
        std::fprintf(stderr, "level-solver: the level table is empty\n");
        return 1;
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // The cores are shared among the levels played at once: 8 cores and 3 jobs give 2 workers
    // each, and 16 jobs on 8 cores give 0, raised to 1.
    options.workers = workers > 0 ? workers : std::max(1, cores / jobs);

    struct Running
    {
        // Position in levels, and so also in done and ready. The level number would not do, since
        // it may occur twice.
        size_t index;
        int fd;
        std::string text;
    };
    std::map<pid_t, Running> running;
    std::vector<Finished> done(levels.size());
    std::vector<bool> ready(levels.size(), false);
    size_t next = 0, printed = 0;
    bool allWon = true;
    // Each round fills the free job slots, waits for output from the children, then prints what is
    // ready in order.
    while (next < levels.size() || !running.empty())
    {
        while (static_cast<int>(running.size()) < jobs && next < levels.size())
        {
            int fd = -1;
            const pid_t pid = StartLevel(levels[next], dataRoot, options, fd);
            if (pid < 0)
            {
                // A level that cannot be started is finished at once as not won. It takes no slot,
                // and the loop moves on to the next.
                done[next] = {false, engine::Format("level {0}: could not start a process", levels[next])};
                ready[next] = true;
            }
            else
                running[pid] = {next, fd, {}};
            ++next;
        }
        // With no children left, a poll on an empty list without a timeout would block for good.
        if (!running.empty())
        {
            // Each child's line is read as it comes (it may not fit a pipe's
            // buffer); the child is reaped at the end of its line.
            std::vector<pollfd> fds;
            for (const auto& [pid, r] : running)
                fds.push_back({r.fd, POLLIN, 0});
            // After an interrupted poll the revents are still the zeros set above, so the loop
            // below passes over every entry and the next round polls again.
            if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
                break;
            for (const pollfd& p : fds)
            {
                if (!(p.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                // The search always succeeds: fds was copied from running, and an entry is erased
                // only on its own turn. No child starts during this pass, so a closed descriptor
                // number cannot come back under another level.
                auto it = std::find_if(running.begin(), running.end(),
                                       [&](const auto& e) { return e.second.fd == p.fd; });
                char buf[4096];
                // One read per round, since poll only promises that the first will not block. A
                // hang-up can arrive with text still in the pipe, so the child counts as finished
                // only when a read returns no more data.
                const ssize_t n = ::read(p.fd, buf, sizeof buf);
                if (n > 0)
                {
                    it->second.text.append(buf, static_cast<size_t>(n));
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                ::close(p.fd);
                int status = 0;
                while (::waitpid(it->first, &status, 0) < 0 && errno == EINTR)
                {
                }
                Finished f;
                f.line = it->second.text;
                // A child killed by a signal has no exit code and counts as not won, even if its
                // line arrived.
                f.won = WIFEXITED(status) && WEXITSTATUS(status) == 0;
                if (f.line.empty())
                    f.line = engine::Format("level {0}: the solver stopped without a report",
                                            levels[it->second.index]);
                done[it->second.index] = f;
                ready[it->second.index] = true;
                running.erase(it);
            }
        }
        // Levels finish in any order but print in the order asked for: if the third ends first,
        // its line waits until the first two are out.
        while (printed < levels.size() && ready[printed])
        {
            std::printf("%s\n", done[printed].line.c_str());
            std::fflush(stdout);
            allWon = allWon && done[printed].won;
            ++printed;
        }
    }
    return allWon ? 0 : 1;
}
