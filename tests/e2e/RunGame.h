#pragma once

// Runs the real program headless on an input script, in a data folder of its
// own, and reads back what it left: the log, the analytics lines, the stored
// preferences and the screenshots.
//
// Every run has <build>/e2e-data/<name> (its data folder is data/ inside it)
// and <build>/screenshots/<name>; both are emptied when the run is made, so
// runs in parallel test processes never share a path.

#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Texture.h"
#include "engine/store/Preferences.h"

namespace e2e
{
namespace fs = std::filesystem;
using Json = nlohmann::json;

inline std::string ReadText(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Rgb
{
    int r = 0, g = 0, b = 0;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Colours of the popup art at the points the runs tap; a screenshot pixel
// within kColourTolerance of one of them shows that part on screen.
namespace colours
{
inline constexpr Rgb kGreenButton{96, 204, 84};
inline constexpr Rgb kPurpleButton{157, 97, 240};
inline constexpr Rgb kOrangeButton{255, 165, 30};
inline constexpr Rgb kBoardWood{242, 184, 114};
inline constexpr Rgb kWheelPanel{107, 59, 179};
} // namespace colours
inline constexpr int kColourTolerance = 40;

inline bool Near(const Rgb& a, const Rgb& b)
{
    return std::abs(a.r - b.r) <= kColourTolerance && std::abs(a.g - b.g) <= kColourTolerance &&
           std::abs(a.b - b.b) <= kColourTolerance;
}

class GameRun
{
public:
    explicit GameRun(std::string name)
        : mName(std::move(name)),
          mRoot(fs::path(BREKKA_BINARY_ROOT) / "e2e-data" / mName),
          mShots(fs::path(BREKKA_BINARY_ROOT) / "screenshots" / mName)
    {
        fs::remove_all(mRoot);
        fs::remove_all(mShots);
        fs::create_directories(DataDir());
        fs::create_directories(mShots);
    }

    GameRun& Platform(std::string platform)
    {
        mPlatform = std::move(platform);
        return *this;
    }
    GameRun& Seed(uint64_t seed)
    {
        mSeed = seed;
        return *this;
    }
    // Runs the program as a user who may not write what its mode bits keep
    // it from (as root: "nobody", owning the run's folders).
    GameRun& Unprivileged()
    {
        mUnprivileged = true;
        return *this;
    }
    GameRun& Args(std::string args)
    {
        mArgs = std::move(args);
        return *this;
    }

    // Preference values the program finds at start-up.
    GameRun& Prefs(std::initializer_list<std::pair<const char*, int>> values)
    {
        WithPrefs([&](engine::Preferences& p) {
            for (const auto& [key, value] : values)
                p.SetInt(key, value);
        });
        return *this;
    }

    // A data root of this run: the packaged one, linked entry by entry, with
    // the packaged ad-control document changed by edit.
    GameRun& AdsControl(const std::function<void(Json&)>& edit)
    {
        const fs::path packaged = DefaultDataRoot();
        mDataRoot = mRoot / "packaged";
        fs::create_directories(mDataRoot);
        for (const fs::directory_entry& e : fs::directory_iterator(packaged))
            if (e.path().filename() != "AdsControl")
                fs::create_directory_symlink(e.path(), mDataRoot / e.path().filename());
        fs::create_directories(mDataRoot / "AdsControl");
        Json ads = Json::parse(ReadText(packaged / "AdsControl" / "Ads.json"));
        edit(ads);
        std::ofstream(mDataRoot / "AdsControl" / "Ads.json") << ads.dump(1);
        return *this;
    }

    // Runs the program on script; returns its exit status.
    int Run(const std::string& script) const
    {
        const fs::path scriptFile = mRoot / "script.txt";
        std::ofstream(scriptFile) << script;
        std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
        if (!mDataRoot.empty())
            cmd += " BREKKA_DATA_ROOT='" + mDataRoot.string() + "'";
        if (mUnprivileged && geteuid() == 0)
        {
            constexpr uid_t kNobody = 65534;
            for (const fs::path& top : {mRoot, mShots})
            {
                if (::chown(top.c_str(), kNobody, kNobody) != 0)
                    return -1;
                for (const fs::directory_entry& e : fs::recursive_directory_iterator(top))
                    if (::lchown(e.path().c_str(), kNobody, kNobody) != 0)
                        return -1;
            }
            cmd = "setpriv --reuid=65534 --regid=65534 --clear-groups env " + cmd;
        }
        cmd += " '" + (fs::path(BREKKA_BINARY_ROOT) / "app" / "brekka").string() + "' --headless --seed " +
               std::to_string(mSeed) + " --platform " + mPlatform + " --data-dir '" + DataDir().string() +
               "' --script '" + scriptFile.string() + "' --screenshot-dir '" + mShots.string() + "' " +
               mArgs + " >/dev/null 2>&1";
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }

    fs::path DataDir() const { return mRoot / "data"; }
    fs::path Shot(const std::string& name) const { return mShots / (name + ".png"); }

    std::string Log() const { return ReadText(DataDir() / "brekka.log"); }

    // Every analytics line, in the order written.
    std::vector<Json> Analytics() const
    {
        std::vector<Json> lines;
        std::istringstream in(ReadText(DataDir() / "analytics.jsonl"));
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                lines.push_back(Json::parse(line));
        return lines;
    }

    // The parameters of each analytics event of that name, in order.
    std::vector<Json> Events(const std::string& event) const
    {
        std::vector<Json> out;
        for (const Json& line : Analytics())
            if (line.value("event", "") == event)
                out.push_back(line.at("params"));
        return out;
    }

    // The "UEvent_ad" results reported for one ad type, in order.
    std::vector<int> AdResults(const std::string& type) const
    {
        std::vector<int> out;
        for (const Json& p : Events("UEvent_ad"))
            if (p.value("type", "") == type)
                out.push_back(p.at("result").get<int>());
        return out;
    }

    std::optional<int> PrefInt(const char* key) const
    {
        std::optional<int> value;
        WithPrefs([&](engine::Preferences& p) {
            if (p.HasKey(key))
                value = p.GetInt(key, 0);
        });
        return value;
    }
    bool HasPref(const char* key) const
    {
        bool has = false;
        WithPrefs([&](engine::Preferences& p) { has = p.HasKey(key); });
        return has;
    }

    // The colour at (x, y) of a screenshot; black when it cannot be read.
    Rgb Pixel(const std::string& shot, int x, int y) const
    {
        Rgb c;
        SDL_Surface* s = engine::LoadImageSurface(Shot(shot).string());
        if (!s)
            return c;
        if (x >= 0 && y >= 0 && x < s->w && y < s->h && SDL_LockSurface(s) == 0)
        {
            const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
            uint32_t px = 0;
            std::memcpy(&px, row + static_cast<ptrdiff_t>(x) * s->format->BytesPerPixel, s->format->BytesPerPixel);
            Uint8 r, g, b;
            SDL_GetRGB(px, s->format, &r, &g, &b);
            c = {r, g, b};
            SDL_UnlockSurface(s);
        }
        SDL_FreeSurface(s);
        return c;
    }

    // Whether the screenshot shows colour at (x, y).
    ::testing::AssertionResult Shows(const std::string& shot, int x, int y, const Rgb& colour) const
    {
        if (!fs::exists(Shot(shot)))
            return ::testing::AssertionFailure() << "no screenshot " << Shot(shot);
        const Rgb seen = Pixel(shot, x, y);
        if (Near(seen, colour))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << shot << " at (" << x << ", " << y << ") shows " << seen
                                             << ", not " << colour;
    }

    // Whether the log holds each line of lines, in that order.
    ::testing::AssertionResult LogHasInOrder(const std::vector<std::string>& lines) const
    {
        const std::string log = Log();
        size_t at = 0;
        for (const std::string& line : lines)
        {
            size_t found = log.find(line, at);
            if (found == std::string::npos)
                return ::testing::AssertionFailure() << "the log of " << mName << " lacks, at this point: " << line;
            at = found + line.size();
        }
        return ::testing::AssertionSuccess();
    }

private:
    static fs::path DefaultDataRoot()
    {
        if (const char* env = std::getenv("BREKKA_DATA_ROOT"); env && *env)
            return env;
        return BREKKA_DEFAULT_DATA_ROOT;
    }

    void WithPrefs(const std::function<void(engine::Preferences&)>& use) const
    {
        ASSERT_TRUE(engine::Preferences::OpenInstance((DataDir() / "prefs.sqlite3").string()));
        use(engine::Preferences::Instance());
        // The program must find the file unlocked.
        engine::Preferences::Instance().Close();
    }

    std::string mName;
    fs::path mRoot;
    fs::path mShots;
    fs::path mDataRoot;
    std::string mPlatform = "standalone";
    std::string mArgs;
    uint64_t mSeed = 1;
    bool mUnprivileged = false;
};

} // namespace e2e
