// Checks the packaged sound clips: the format the game expects, audible
// content, sensible lengths, and that the generator still produces them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/gen-sounds/SoundSynth.h"

namespace fs = std::filesystem;

namespace
{

fs::path SoundsDir()
{
    // A variable that is set but empty counts as unset, so the built-in default directory is used
    // then too.
    const char* root = std::getenv("BREKKA_DATA_ROOT");
    return fs::path(root && *root ? root : BREKKA_DEFAULT_DATA_ROOT) / "Sounds";
}

// The four format fields stay 0 until a "fmt " chunk has been read, so a wrong or absent one shows
// up in the expectations below.
struct Wav
{
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Builds a little-endian number by shifting byte i up by 8 * i bits. The bytes 0x22 0x56 give
// 0x5622, which is 22050. The cast through unsigned char keeps bytes from 0x80 up from being
// sign-extended over the higher bits. The caller must have checked that at + bytes lies within the
// string.
uint32_t Le(const std::string& s, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

// Reads a RIFF/WAVE file chunk by chunk; false when it is not one.
bool ReadWav(const fs::path& path, Wav& wav)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    // A file that cannot be opened leaves the string empty and is turned away here as well. The
    // size field in bytes 4 to 7 is not looked at.
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0)
        return false;
    size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= s.size())
    {
        const std::string id = s.substr(at, 4);
        const uint32_t size = Le(s, at + 4, 4);
        const size_t body = at + 8;
        // A chunk that claims more bytes than the file holds fails the whole read, which keeps the
        // field reads and the copy below inside the string.
        if (body + size > s.size())
            return false;
        // The last field read ends 16 bytes into the chunk, hence the least size.
        if (id == "fmt " && size >= 16)
        {
            wav.format = static_cast<int>(Le(s, body, 2));
            wav.channels = static_cast<int>(Le(s, body + 2, 2));
            wav.rate = static_cast<int>(Le(s, body + 4, 4));
            wav.bits = static_cast<int>(Le(s, body + 14, 2));
            haveFormat = true;
        }
        else if (id == "data")
        {
            wav.samples.resize(size / 2);
            std::memcpy(wav.samples.data(), s.data() + body, wav.samples.size() * 2);
        }
        // RIFF pads chunks of odd length to an even one: a size of 5 moves on by 6. Without the
        // added bit the next chunk id would be read one byte too early.
        at = body + size + (size & 1);
    }
    return haveFormat && !wav.samples.empty();
}

} // namespace

TEST(PackagedSounds, EveryClipIsShortAudibleMono16BitPcm)
{
    for (const SoundSynth::Recipe& recipe : SoundSynth::Recipes())
    {
        SCOPED_TRACE(recipe.name);
        Wav wav;
        ASSERT_TRUE(ReadWav(SoundsDir() / (std::string(recipe.name) + ".wav"), wav));
        EXPECT_EQ(wav.format, 1);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.rate, 22050);
        EXPECT_EQ(wav.bits, 16);

        const double seconds = static_cast<double>(wav.samples.size()) / wav.rate;
        const bool jingle =
            std::string(recipe.name) == "win_fanfare" || std::string(recipe.name) == "level_lost";
        // At 22050 samples a second, 0.95 s is about 20947 samples, 1.6 s is 35280 and the lower
        // limit of 0.04 s is 882.
        EXPECT_LE(seconds, jingle ? 1.6 : 0.95);
        EXPECT_GE(seconds, 0.04);

        double peak = 0.0, sum = 0.0;
        for (int16_t s : wav.samples)
        {
            const double v = s / 32768.0;
            peak = std::max(peak, std::fabs(v));
            sum += v * v;
        }
        // The division is sound because ReadWav refuses a file without samples.
        const double rms = std::sqrt(sum / wav.samples.size());
        EXPECT_GT(peak, 0.5) << "too quiet";
        EXPECT_LT(peak, 0.99) << "clipped";
        EXPECT_GT(rms, 0.02) << "mostly silence";
        // A clip that ends on a large sample clicks.
        EXPECT_LT(std::abs(wav.samples.back()), 300);
    }
}

TEST(PackagedSounds, GeneratorReproducesTheCommittedClips)
{
    for (const SoundSynth::Recipe& recipe : SoundSynth::Recipes())
    {
        SCOPED_TRACE(recipe.name);
        Wav wav;
        ASSERT_TRUE(ReadWav(SoundsDir() / (std::string(recipe.name) + ".wav"), wav));
        const std::vector<int16_t> rendered = SoundSynth::ToPcm16(recipe.render());
        // The sizes must match before the loop, as it uses one index for both lists.
        ASSERT_EQ(rendered.size(), wav.samples.size()) << "run gen-sounds";
        int worst = 0;
        for (size_t i = 0; i < rendered.size(); ++i)
            worst = std::max(worst, std::abs(rendered[i] - wav.samples[i]));
        // Rounding in the maths library may differ by a step between builds.
        EXPECT_LE(worst, 2) << "run gen-sounds";
    }
}

// Compares freshly rendered clips, not the files; the test above is what ties the files to the
// renderings.
TEST(PackagedSounds, ClipsAreDistinct)
{
    const auto& recipes = SoundSynth::Recipes();
    std::vector<std::vector<int16_t>> clips;
    for (const SoundSynth::Recipe& recipe : recipes)
        clips.push_back(SoundSynth::ToPcm16(recipe.render()));
    for (size_t i = 0; i < clips.size(); ++i)
        for (size_t j = i + 1; j < clips.size(); ++j)
            EXPECT_NE(clips[i], clips[j]) << recipes[i].name << " and " << recipes[j].name;
}
