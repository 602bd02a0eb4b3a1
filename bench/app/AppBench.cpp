// The real program as a player meets it, on the software renderer at 768 x 1366.
//
// BM_StartUp runs the built binary headless to frame 1, to frame 20 (the home
// screen's first drawn frame) and to frame 40 (the home screen fully shown),
// the three side by side in every iteration, each in a fresh user data
// folder. Its time is the frame-20 run's wall time; the counters are the
// medians of each run's wall time and of the 40-to-1 ratio.
//
// BM_PeakResidentMemory runs the binary through tour.txt (every screen and
// popup) and reports the process's peak resident memory.
//
// BM_ScreenFrame/<screen> starts the program in this process exactly as the
// binary does, plays tour.txt, and times every whole frame (updates, tweens,
// the world and the UI drawn) of one stretch of it: p50 and p99 are the
// median and 99th-percentile frame. The stretches run in the tour's order
// and each only once (no repetitions); the frames between them are not timed.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace
{

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

std::string MakeTempDir()
{
    std::string pattern = (fs::temp_directory_path() / "brekka-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

// Nearest-rank percentile.
double Percentile(std::vector<double> values, double percent)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t rank = size_t(std::ceil(percent / 100.0 * double(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

struct ProcessRun
{
    bool ok = false;
    double seconds = 0;    // wall
    double cpuSeconds = 0; // user + system
    double peakMb = 0;     // peak resident memory
};

// Runs the built program with args ("{dir}" stands for a fresh folder, also
// its user data folder), its output thrown away.
ProcessRun RunProgram(std::vector<std::string> args)
{
    ProcessRun run;
    const std::string dir = MakeTempDir();
    if (dir.empty())
        return run;
    for (std::string& a : args)
        if (a == "{dir}")
            a = dir;
    args.insert(args.begin(), {BREKKA_APP_BINARY, "--data-dir", dir});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        if (FILE* null = std::fopen("/dev/null", "w"))
        {
            ::dup2(::fileno(null), 1);
            ::dup2(::fileno(null), 2);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid)
    {
        run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
        run.peakMb = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return run;
}

void BM_StartUp(benchmark::State& state)
{
    std::vector<double> one, twenty, forty, ratio, twentyCpu;
    for (auto _ : state)
    {
        const ProcessRun a = RunProgram({"--headless", "--frames", "1"});
        const ProcessRun b = RunProgram({"--headless", "--frames", "20"});
        const ProcessRun c = RunProgram({"--headless", "--frames", "40"});
        if (!a.ok || !b.ok || !c.ok)
        {
            state.SkipWithError("the program did not run: build the brekka target");
            return;
        }
        state.SetIterationTime(b.seconds);
        one.push_back(a.seconds);
        twenty.push_back(b.seconds);
        forty.push_back(c.seconds);
        ratio.push_back(c.seconds / a.seconds);
        twentyCpu.push_back(b.cpuSeconds);
    }
    state.counters["frames1_s"] = Percentile(one, 50);
    state.counters["frames20_s"] = Percentile(twenty, 50);
    state.counters["frames20_cpu_s"] = Percentile(twentyCpu, 50);
    state.counters["frames40_s"] = Percentile(forty, 50);
    state.counters["frames40_over_frames1"] = Percentile(ratio, 50);
}
BENCHMARK(BM_StartUp)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_PeakResidentMemory(benchmark::State& state)
{
    std::vector<double> peaks;
    for (auto _ : state)
    {
        const ProcessRun run = RunProgram({"--headless", "--seed", "7", "--lang", "en", "--script",
                                           BREKKA_TOUR_SCRIPT, "--screenshot-dir", "{dir}", "--frames", "3000"});
        if (!run.ok)
        {
            state.SkipWithError("the program did not run: build the brekka target");
            return;
        }
        state.SetIterationTime(run.seconds);
        peaks.push_back(run.peakMb);
    }
    state.counters["peak_rss_mb"] = Percentile(peaks, 100);
}
BENCHMARK(BM_PeakResidentMemory)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The program started in this process on tour.txt, without its screenshots
// (a PNG written in a timed frame would not be that screen's cost).
class Tour
{
public:
    static Tour& Get()
    {
        static Tour tour;
        return tour;
    }
    bool Ok() const { return mOk; }
    long long Frame() const { return mFrame; }
    void Tick()
    {
        engine::Engine::Instance().Tick(engine::Engine::kHeadlessFrameTime);
        ++mFrame;
    }
    void TickTo(long long frame)
    {
        while (mFrame < frame)
            Tick();
    }

private:
    Tour()
    {
        mDir = MakeTempDir();
        if (mDir.empty())
            return;
        std::ifstream in(BREKKA_TOUR_SCRIPT);
        std::ofstream out(mDir + "/tour.txt");
        for (std::string line; std::getline(in, line);)
            if (line.find("screenshot") == std::string::npos)
                out << line << '\n';
        out.close();
        engine::Log::SetStderrEnabled(false);
        const std::optional<int> early = StartApp(
            "bench_app", {"--headless", "--seed", "7", "--lang", "en", "--data-dir", mDir, "--script", mDir + "/tour.txt"});
        mOk = !early;
    }

    std::string mDir;
    bool mOk = false;
    long long mFrame = 0;
};

void BM_ScreenFrame(benchmark::State& state, long long from, long long to)
{
    Tour& tour = Tour::Get();
    if (!tour.Ok())
    {
        state.SkipWithError("the program did not start");
        return;
    }
    if (tour.Frame() > from)
    {
        state.SkipWithError("the tour is past this stretch: run the screens in order, once each");
        return;
    }
    tour.TickTo(from);
    std::vector<double> ms;
    ms.reserve(size_t(to - from));
    for (auto _ : state)
    {
        const auto start = Clock::now();
        tour.Tick();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["p50_ms"] = Percentile(ms, 50);
    state.counters["p99_ms"] = Percentile(ms, 99);
    state.counters["frames"] = double(ms.size());
}

// Stretches of tour.txt, in its order: [from, to) frames.
#define BREKKA_SCREEN(name, from, to)                                                                                  \
    BENCHMARK_CAPTURE(BM_ScreenFrame, name, from, to)->Iterations((to) - (from))->Unit(benchmark::kMillisecond)
BREKKA_SCREEN(home, 40, 120);
BREKKA_SCREEN(home_settings_fan, 120, 230);
BREKKA_SCREEN(wheel_opening_and_open, 290, 420);
BREKKA_SCREEN(wheel_spinning, 420, 1000);
BREKKA_SCREEN(wheel_prize_popup, 1060, 1200);
BREKKA_SCREEN(wheel_count_down, 1200, 1330);
BREKKA_SCREEN(wheel_closing_and_home, 1330, 1400);
BREKKA_SCREEN(skin_store, 1400, 1540);
BREKKA_SCREEN(iap_store, 1600, 1740);
BREKKA_SCREEN(level_entry, 1800, 2000);
BREKKA_SCREEN(level_shots, 2000, 2600);
BREKKA_SCREEN(level_win_popup, 2600, 2990);

} // namespace
