// gen-sounds [OUT_DIR]: writes every synthesised clip to OUT_DIR/<name>.wav
// (default data/Sounds).

#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/gen-sounds/SoundSynth.h"

// Renders and writes the clips one at a time, stopping with exit code 1 at the first failure;
// clips written before it stay on disk.
int main(int argc, char** argv)
{
    const std::filesystem::path outDir = argc > 1 ? argv[1] : "data/Sounds";
    std::filesystem::create_directories(outDir);
    for (const SoundSynth::Recipe& recipe : SoundSynth::Recipes())
    {
        const auto pcm = SoundSynth::ToPcm16(recipe.render());
        const std::filesystem::path path = outDir / (std::string(recipe.name) + ".wav");
        std::ofstream out(path, std::ios::binary);
        out << SoundSynth::EncodeWav(pcm);
        // Also catches a file that could not be opened, since writing to a failed stream leaves it
        // failed.
        if (!out)
        {
            std::cerr << "gen-sounds: cannot write " << path.string() << "\n";
            return 1;
        }
        // Multiplying first keeps the integer division exact enough: 4410 samples give 200 ms.
        std::cout << path.string() << "  " << pcm.size() * 1000 / SoundSynth::kSampleRate << " ms  "
                  << recipe.use << "\n";
    }
    return 0;
}
