// gen-tables [SOURCE_DIR [OUT_DIR]]: writes OUT_DIR/<Table>.txt for every
// SOURCE_DIR/<Table>.tsv (defaults: data/Tables/source and data/Tables).

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/gen-tables/TableSource.h"

namespace fs = std::filesystem;

// Packs each .tsv file on its own, so one bad table is reported and the rest are still written.
// Exit code 2 means the source folder is missing, 1 that at least one table was rejected, 0 that
// none was.
int main(int argc, char** argv)
{
    const fs::path sourceDir = argc > 1 ? argv[1] : "data/Tables/source";
    const fs::path outDir = argc > 2 ? argv[2] : "data/Tables";
    if (!fs::is_directory(sourceDir))
    {
        std::cerr << "gen-tables: no folder " << sourceDir << "\n";
        return 2;
    }
    int failures = 0;
    for (const auto& entry : fs::directory_iterator(sourceDir))
    {
        if (entry.path().extension() != ".tsv")
            continue;
        // Binary mode on both sides keeps the bytes as they are on every platform; Convert itself
        // removes carriage returns.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        auto packed = TableSource::Convert(text.str(), error);
        if (!packed)
        {
            std::cerr << entry.path().string() << ": " << error << "\n";
            ++failures;
            continue;
        }
        const fs::path out = outDir / (entry.path().stem().string() + ".txt");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the next table.
        std::ofstream(out, std::ios::binary) << *packed;
        std::cout << "wrote " << out.string() << "\n";
    }
    return failures == 0 ? 0 : 1;
}
