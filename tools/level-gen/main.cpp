// level-gen <levels.txt> <out dir>: writes <n>.json for every level of the
// description file, in the level writer's form, and prints one table row per
// level for docs/levels.md.

#include "tools/level-gen/LevelSource.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: level-gen <levels.txt> <out dir>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    LevelSourceResult result = ParseLevelSource(text.str(), std::filesystem::path(argv[1]).filename().string());
    for (const std::string& e : result.errors)
        std::fprintf(stderr, "%s\n", e.c_str());
    if (!result.errors.empty())
        return 1;
    std::filesystem::path out(argv[2]);
    std::filesystem::create_directories(out);
    for (const LevelDesign& level : result.levels)
    {
        std::filesystem::path file = out / (std::to_string(level.number) + ".json");
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f << level.record.ToText();
        if (!f)
        {
            std::fprintf(stderr, "%s: cannot be written\n", file.string().c_str());
            return 1;
        }
        std::printf("%s\n", DescribeLevel(level).c_str());
    }
    return 0;
}
