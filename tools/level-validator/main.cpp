// level-validator [files or dirs...]: checks level files against the format
// and the authoring rules; prints one line per problem and exits 1 if any.

#include "tools/level-validator/LevelChecks.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: level-validator <level file or folder>...\n");
        return 2;
    }
    std::vector<std::filesystem::path> args(argv + 1, argv + argc);
    std::vector<std::string> problems;
    std::vector<std::filesystem::path> files = CollectLevelFiles(args, problems);
    for (const auto& file : files)
        for (std::string& line : CheckLevelFile(file))
            problems.push_back(std::move(line));
    for (const std::string& line : problems)
        std::printf("%s\n", line.c_str());
    std::fprintf(stderr, "%zu level file(s), %zu problem(s)\n", files.size(), problems.size());
    return problems.empty() ? 0 : 1;
}
