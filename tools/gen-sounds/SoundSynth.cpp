/*
 * Builds short sound clips from arithmetic alone and packs them as WAV bytes. A clip function
 * starts with a silent buffer, mixes Tone and Noise elements into it through the two Add
 * overloads, and hands it to Finish, which sets the final loudness. Recipes() pairs clip names
 * with functions that render on demand; the caller then passes the samples through ToPcm16 and
 * EncodeWav, in that order. Clips share no changing state: random choices come from local Rng
 * objects with fixed seeds, so changing the order of rendering changes no clip.
 */
#include "tools/gen-sounds/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace SoundSynth
{

namespace
{

constexpr double kPi = 3.14159265358979323846;
// A double copy of the rate, so that divisions such as i / kRate give fractions of a second
// instead of truncating to whole numbers.
constexpr double kRate = kSampleRate;

using Buffer = std::vector<float>;
using Partials = std::vector<std::pair<double, double>>; // frequency ratio, amplitude

// Timbres as partial series.
const Partials kSine = {{1.0, 1.0}};
const Partials kSoft = {{1.0, 1.0}, {2.0, 0.25}};
// Ratios such as 2.3 and 4.1 are not whole multiples of the pitch, so these partials do not fuse
// into one clear note as the whole-number series of kBrass does.
const Partials kWood = {{1.0, 1.0}, {2.3, 0.4}, {4.1, 0.15}};
const Partials kBell = {{1.0, 1.0}, {2.0, 0.4}, {2.76, 0.3}, {5.4, 0.12}};
const Partials kBrass = {{1.0, 1.0}, {2.0, 0.7}, {3.0, 0.5}, {4.0, 0.35}, {5.0, 0.25}, {6.0, 0.15}};
const Partials kTrombone = {{1.0, 1.0}, {2.0, 0.8}, {3.0, 0.55}, {4.0, 0.35}, {5.0, 0.2}, {6.0, 0.1}};

// Deterministic noise and random choices (xorshift32), the same on every build.
struct Rng
{
    uint32_t state;
    // A zero seed is replaced by 1, because xorshift maps state 0 to 0 and would then give the
    // same value for ever.
    explicit Rng(uint32_t seed) : state(seed ? seed : 1u) {}
    uint32_t NextBits()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // The divisor is 2^32 - 1, the largest value NextBits can give, so hi itself can come out.
    // Each call advances the state, so adding, dropping or reordering calls changes every later
    // pick from the same Rng.
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (NextBits() / 4294967295.0); }
    double Bipolar() { return Uniform(-1.0, 1.0); }
};

// A linear rise, then an exponential fall; a few milliseconds of fade at the
// very end so no element stops with a click.
struct Envelope
{
    double attack = 0.005;
    double decay = 0.1; // time constant after the attack

    // Multiplier for the sample at t seconds into an element of the given length. Both branches
    // meet at 1 when t equals attack, so there is no step between them. With attack 0.005 and
    // decay 0.1, the gain at t = 0.105 is exp(-1), about 0.37.
    double Gain(double t, double length) const
    {
        double g = t < attack ? t / attack : std::exp(-(t - attack) / decay);
        const double tail = length - t;
        constexpr double kFade = 0.004;
        // The fade multiplies whatever the envelope has reached: 0.002 s before the end the gain
        // is halved. It counts from the element's own length, not from the end of the buffer.
        if (tail < kFade)
            g *= std::max(0.0, tail / kFade);
        return g;
    }
};

// A pitched element. The recipes fill it by position (start, length, f0, f1, glide, amp, partials,
// env), so reordering these fields would silently change the sounds. Vibrato and tremolo stay off
// while their rates are 0.
struct Tone
{
    double start = 0.0;
    double length = 0.1;
    double f0 = 440.0;
    double f1 = 440.0;  // the pitch glides exponentially from f0 to f1 ...
    double glide = 0.0; // ... over this many seconds (0: the whole length)
    double amp = 0.5;
    Partials partials = kSine;
    Envelope env;
    double vibratoHz = 0.0, vibratoDepth = 0.0; // depth as a fraction of the pitch
    double tremoloHz = 0.0, tremoloDepth = 0.0;
};

// Mixes the tone into what the buffer already holds, so elements may overlap. Samples past the end
// of the buffer are dropped, and the closing fade with them, so a clip should last at least start
// + length.
void Add(Buffer& buffer, const Tone& tone)
{
    const size_t first = static_cast<size_t>(tone.start * kRate);
    const size_t count = static_cast<size_t>(tone.length * kRate);
    // Each partial keeps a running phase. Since the pitch changes from sample to sample, computing
    // sin(2 * pi * f * t) directly would make the wave jump; adding up small phase steps keeps it
    // continuous.
    std::vector<double> phase(tone.partials.size(), 0.0);
    const double glide = tone.glide > 0.0 ? tone.glide : tone.length;
    for (size_t i = 0; i < count && first + i < buffer.size(); ++i)
    {
        const double t = i / kRate;
        // Equal times give equal pitch ratios: from 500 to 900 Hz over 0.08 s, the pitch at 0.04 s
        // is 500 * sqrt(1.8), about 671 Hz. After the glide, min holds it at f1. Both pitches must
        // be above zero for the ratio and the power to work.
        double f = tone.f0 * std::pow(tone.f1 / tone.f0, std::min(t / glide, 1.0));
        if (tone.vibratoHz > 0.0)
            f *= 1.0 + tone.vibratoDepth * std::sin(2.0 * kPi * tone.vibratoHz * t);
        double v = 0.0;
        for (size_t k = 0; k < tone.partials.size(); ++k)
        {
            const double pf = f * tone.partials[k].first;
            // The phase advances even while the partial is muted below, so a partial that glides
            // back into the band picks up where it would have been.
            phase[k] += 2.0 * kPi * pf / kRate;
            // The limit is 9922.5 Hz, a little under half the sample rate. A partial above half
            // the rate would fold back as a false lower pitch.
            if (pf < kRate * 0.45) // no partial above the band
                v += tone.partials[k].second * std::sin(phase[k]);
        }
        double gain = tone.amp * tone.env.Gain(t, tone.length);
        // The factor starts at 1 and dips to 1 - tremoloDepth once per cycle, so a depth of 0.5
        // swings the gain between full and half. It only ever lowers the level.
        if (tone.tremoloHz > 0.0)
            gain *= 1.0 - tone.tremoloDepth * 0.5 * (1.0 - std::cos(2.0 * kPi * tone.tremoloHz * t));
        buffer[first + i] += static_cast<float>(v * gain);
    }
}

// White noise through a one-pole high-pass and a two-pole low-pass whose
// cutoff glides exponentially from lp0 to lp1.
struct Noise
{
    double start = 0.0;
    double length = 0.1;
    double amp = 0.5;
    Envelope env;
    double hp = 20.0;
    double lp0 = 8000.0;
    double lp1 = 8000.0;
    uint32_t seed = 1;
};

// Like the tone version, it adds to the buffer and stops at its end. The generator is local and
// seeded from the element, so the same Noise gives the same samples wherever it is used.
void Add(Buffer& buffer, const Noise& noise)
{
    Rng rng(noise.seed);
    const size_t first = static_cast<size_t>(noise.start * kRate);
    const size_t count = static_cast<size_t>(noise.length * kRate);
    const double rc = 1.0 / (2.0 * kPi * noise.hp);
    // Share of the previous output the high-pass keeps per sample. For hp = 20 it is about 0.994,
    // and a higher hp lowers it, letting less of the low end through. hp must not be zero because
    // rc divides by it.
    const double hpAlpha = rc / (rc + 1.0 / kRate);
    double hpIn = 0.0, hpOut = 0.0, low1 = 0.0, low2 = 0.0;
    for (size_t i = 0; i < count && first + i < buffer.size(); ++i)
    {
        const double t = i / kRate;
        // The cutoff glides over the whole length of the element; unlike a Tone, there is no
        // separate glide time.
        const double cutoff = noise.lp0 * std::pow(noise.lp1 / noise.lp0, t / noise.length);
        const double a = 1.0 - std::exp(-2.0 * kPi * cutoff / kRate);
        const double x = rng.Bipolar();
        // Uses the change in input since the last sample, so hpIn may only be updated after this
        // line.
        hpOut = hpAlpha * (hpOut + x - hpIn);
        hpIn = x;
        // Two equal one-pole stages in series, each moving a fraction a towards its input; the
        // second makes the roll-off steeper. At a cutoff of 8000 Hz, a is about 0.9, so little is
        // smoothed.
        low1 += a * (hpOut - low1);
        low2 += a * (low1 - low2);
        buffer[first + i] += static_cast<float>(low2 * noise.amp * noise.env.Gain(t, noise.length));
    }
}

Buffer Silence(double seconds)
{
    return Buffer(static_cast<size_t>(seconds * kRate), 0.0f);
}

// Scales the clip so its loudest sample sits at `peak` of full scale.
Buffer Finish(Buffer buffer, double peak)
{
    // Elements may add up to more than 1 before this point, so an element's amp only matters
    // relative to the others in its clip. With a loudest sample of 1.6 and a peak of 0.8,
    // everything is halved. An all-silent clip is left alone, which avoids dividing by zero.
    float loudest = 0.0f;
    for (float s : buffer)
        loudest = std::max(loudest, std::fabs(s));
    if (loudest > 0.0f)
        for (float& s : buffer)
            s = static_cast<float>(s * (peak / loudest));
    return buffer;
}

// Short high glints (coins, glass, sparkles).
void AddGlints(Buffer& b, uint32_t seed, int count, double from, double to, double lowHz, double highHz,
               double amp, double decayLo, double decayHi, const Partials& timbre)
{
    Rng rng(seed);
    for (int i = 0; i < count; ++i)
    {
        // One draw sets both time and level, so late glints are also quiet. For u = 0.5 the glint
        // starts a quarter of the way from `from` to `to` and has 0.7 of amp.
        const double u = rng.Uniform(0.0, 1.0);
        const double start = from + (to - from) * u * u; // most of them early
        const double f = rng.Uniform(lowHz, highHz);
        // The decay is the third draw of each glint, after u and the pitch. Keeping that order
        // keeps the existing clips unchanged.
        Tone t{start, 0.12, f, f, 0.0, amp * (1.0 - 0.6 * u), timbre, {0.001, rng.Uniform(decayLo, decayHi)}};
        Add(b, t);
    }
}

Buffer AimPickup()
{
    Buffer b = Silence(0.14);
    Add(b, Tone{0.0, 0.12, 500, 900, 0.08, 0.6, kSoft, {0.004, 0.045}});
    Add(b, Tone{0.05, 0.09, 900, 1150, 0.05, 0.35, kSine, {0.003, 0.03}});
    return Finish(b, 0.7);
}

Buffer Bounce(double f0, double f1, uint32_t seed)
{
    Buffer b = Silence(0.12);
    Add(b, Tone{0.0, 0.12, f0, f1, 0.03, 0.8, kWood, {0.001, 0.028}});
    // A burst of 15 ms gives the hit its hard edge, while the tone above carries the pitch drop
    // from f0 to f1.
    Add(b, Noise{0.0, 0.015, 0.5, {0.0005, 0.004}, 500, 4000, 4000, seed});
    return Finish(b, 0.8);
}

Buffer Launch(double lp0, double lp1, double thump0, double thump1, uint32_t seed)
{
    Buffer b = Silence(0.32);
    // The sweep from lp0 to lp1 shapes the rush of air; the recipes pass lp1 above lp0, so it
    // brightens as it fades.
    Add(b, Noise{0.0, 0.3, 0.8, {0.035, 0.08}, 250, lp0, lp1, seed});
    Add(b, Tone{0.0, 0.16, thump0, thump1, 0.12, 0.9, {{1.0, 1.0}, {2.0, 0.3}}, {0.003, 0.045}});
    return Finish(b, 0.85);
}

Buffer BonusTick()
{
    Buffer b = Silence(0.2);
    Add(b, Tone{0.0, 0.2, 1318.5, 1318.5, 0.0, 0.7, kBell, {0.002, 0.06}});
    return Finish(b, 0.75);
}

Buffer TntExplosion()
{
    Buffer b = Silence(0.85);
    Add(b, Noise{0.0, 0.85, 1.0, {0.004, 0.22}, 30, 3500, 180, 31});
    Add(b, Tone{0.0, 0.6, 95, 32, 0.4, 1.1, {{1.0, 1.0}, {2.0, 0.35}}, {0.003, 0.16}});
    // Scatters 18 crackles over the blast. Later ones are quieter: amp is about 0.33 at 0.05 s and
    // 0.19 at 0.45 s. Each gets its own noise seed, or they would all repeat the same waveform.
    Rng rng(33);
    for (int i = 0; i < 18; ++i)
    {
        const double start = rng.Uniform(0.05, 0.45);
        Add(b, Noise{start, 0.03, 0.35 * (1.0 - start), {0.001, 0.008}, 1500, 6000, 6000, 100u + i});
    }
    return Finish(b, 0.95);
}

Buffer SkinBought()
{
    Buffer b = Silence(0.55);
    Add(b, Tone{0.0, 0.3, 987.77, 987.77, 0.0, 0.6, kBell, {0.002, 0.09}});
    Add(b, Tone{0.08, 0.45, 1318.51, 1318.51, 0.0, 0.7, kBell, {0.002, 0.16}});
    AddGlints(b, 41, 8, 0.1, 0.35, 2500, 4500, 0.12, 0.015, 0.03, kSine);
    return Finish(b, 0.8);
}

Buffer GlassShatter(uint32_t seed, int glints, double lowHz, double highHz)
{
    Buffer b = Silence(0.55);
    Add(b, Noise{0.0, 0.2, 0.7, {0.001, 0.05}, 2200, 9000, 9000, seed});
    // The offset gives the glints a different random sequence from the noise burst. Their second
    // partial, at 2.7 times the pitch, is muted by Add for glints above 3675 Hz, so the highest
    // ones are plain sines.
    AddGlints(b, seed + 1000, glints, 0.0, 0.3, lowHz, highHz, 0.25, 0.02, 0.06, {{1.0, 1.0}, {2.7, 0.3}});
    return Finish(b, 0.8);
}

Buffer BlockLoose(double f0, double f1, uint32_t seed)
{
    Buffer b = Silence(0.22);
    Add(b,
        Tone{0.0, 0.22, f0, f1, 0.1, 0.8, {{1.0, 1.0}, {2.0, 0.5}, {3.0, 0.3}, {4.2, 0.15}}, {0.004, 0.06}});
    Add(b, Noise{0.0, 0.06, 0.4, {0.002, 0.02}, 100, 1500, 1500, seed});
    return Finish(b, 0.75);
}

Buffer BlockDestroyed()
{
    Buffer b = Silence(0.32);
    Add(b, Noise{0.0, 0.3, 0.9, {0.008, 0.07}, 350, 3000, 500, 71});
    Add(b, Tone{0.0, 0.25, 620, 190, 0.2, 0.45, {{1.0, 1.0}, {2.0, 0.2}}, {0.005, 0.07}});
    return Finish(b, 0.8);
}

Buffer RewardSwell()
{
    Buffer b = Silence(0.9);
    // The attack of 0.75 s fills most of the clip, so the sound grows until close to the end and
    // then falls away quickly.
    Tone rise{0.0, 0.9, 280, 880, 0.85, 0.6, {{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.15}}, {0.75, 0.06}};
    rise.tremoloHz = 9.0;
    rise.tremoloDepth = 0.5;
    Add(b, rise);
    // Copied after the tremolo is set, so both voices pulse together. Scaling both ends of the
    // glide by 1.5 keeps the interval constant all the way up.
    Tone fifth = rise;
    fifth.f0 *= 1.5;
    fifth.f1 *= 1.5;
    fifth.amp = 0.25;
    Add(b, fifth);
    return Finish(b, 0.75);
}

Buffer RewardBurst()
{
    Buffer b = Silence(0.6);
    Add(b, Noise{0.0, 0.05, 0.9, {0.001, 0.012}, 800, 7000, 7000, 81});
    Add(b, Tone{0.0, 0.12, 300, 120, 0.08, 0.6, kSine, {0.002, 0.03}});
    // The notes start 0.06 s apart and ring over one another. The last begins at 0.21 s and ends
    // at 0.56 s, inside the 0.6 s clip.
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
    for (int i = 0; i < 4; ++i)
        Add(b, Tone{0.03 + 0.06 * i, 0.35, notes[i], notes[i], 0.0, 0.45, kBell, {0.002, 0.1}});
    return Finish(b, 0.85);
}

Buffer RewardHit(double f0, double f1)
{
    Buffer b = Silence(0.17);
    Tone hit{0.0, 0.17, f0, f1, 0.06, 0.8, {{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.1}}, {0.002, 0.045}};
    // At 30 Hz about five wobbles of 2 percent fit into the 0.17 s, heard as a shake rather than a
    // slow vibrato.
    hit.vibratoHz = 30.0;
    hit.vibratoDepth = 0.02;
    Add(b, hit);
    return Finish(b, 0.75);
}

Buffer RewardLastHit()
{
    Buffer b = Silence(0.45);
    Add(b, Tone{0.0, 0.25, 520, 290, 0.1, 0.8, {{1.0, 1.0}, {2.0, 0.5}, {3.0, 0.3}}, {0.002, 0.07}});
    Add(b, Tone{0.05, 0.4, 1568, 1568, 0.0, 0.5, kBell, {0.002, 0.14}});
    Add(b, Noise{0.0, 0.03, 0.4, {0.001, 0.008}, 600, 5000, 5000, 91});
    return Finish(b, 0.85);
}

Buffer WinFanfare()
{
    Buffer b = Silence(1.55);
    const double run[] = {523.25, 659.25, 783.99};
    for (int i = 0; i < 3; ++i)
        Add(b, Tone{0.13 * i, 0.16, run[i], run[i], 0.0, 0.55, kBrass, {0.015, 0.12}});
    // Starts at 0.39 s, three steps of 0.13 s, just where a fourth note of the run would fall. The
    // loop below holds two of the run's notes under it as a chord.
    Tone top{0.39, 1.1, 1046.5, 1046.5, 0.0, 0.6, kBrass, {0.015, 0.45}};
    top.vibratoHz = 5.5;
    top.vibratoDepth = 0.006;
    Add(b, top);
    for (double f : {659.25, 783.99})
        Add(b, Tone{0.39, 1.1, f, f, 0.0, 0.3, kBrass, {0.02, 0.45}});
    AddGlints(b, 61, 10, 0.45, 1.0, 3000, 5000, 0.08, 0.02, 0.05, kSine);
    return Finish(b, 0.85);
}

Buffer LevelLost()
{
    Buffer b = Silence(1.25);
    const double notes[] = {392.0, 369.99, 349.23};
    for (int i = 0; i < 3; ++i)
        Add(b, Tone{0.28 * i, 0.3, notes[i], notes[i] * 0.97, 0.0, 0.7, kTrombone, {0.03, 0.25}});
    // Takes the fourth 0.28 s step and ends at 1.25 s, exactly the clip's length, so lengthening
    // it means lengthening the buffer too.
    Tone last{0.84, 0.41, 329.63, 311.13, 0.0, 0.7, kTrombone, {0.03, 0.35}};
    last.vibratoHz = 5.0;
    last.vibratoDepth = 0.02;
    Add(b, last);
    return Finish(b, 0.75);
}

Buffer ButtonClick()
{
    Buffer b = Silence(0.06);
    Add(b, Tone{0.0, 0.05, 1250, 1100, 0.03, 0.7, kSoft, {0.001, 0.012}});
    Add(b, Noise{0.0, 0.006, 0.3, {0.0003, 0.0015}, 2000, 8000, 8000, 101});
    return Finish(b, 0.7);
}

Buffer ButtonBack()
{
    Buffer b = Silence(0.11);
    Add(b, Tone{0.0, 0.1, 950, 560, 0.07, 0.7, {{1.0, 1.0}, {2.0, 0.2}}, {0.002, 0.03}});
    return Finish(b, 0.7);
}

Buffer ButtonOpen()
{
    Buffer b = Silence(0.17);
    Add(b, Tone{0.0, 0.07, 700, 760, 0.05, 0.6, {{1.0, 1.0}, {2.0, 0.2}}, {0.002, 0.022}});
    // Begins 15 ms before the first blip ends, so the two join into one rising gesture.
    Add(b, Tone{0.055, 0.11, 1050, 1120, 0.05, 0.6, {{1.0, 1.0}, {2.0, 0.2}}, {0.002, 0.03}});
    return Finish(b, 0.7);
}

} // namespace

const std::vector<Recipe>& Recipes()
{
    // Built on the first call and kept for the life of the program. The lambdas capture nothing,
    // which lets them convert to the plain function pointer in Recipe; variant arguments are
    // therefore written inside them. No clip is rendered until render is called.
    static const std::vector<Recipe> recipes = {
        {"aim_pickup", "a ball is taken up to aim", [] { return AimPickup(); }},
        {"bounce_1", "a ball bounces off a wall", [] { return Bounce(760, 600, 11); }},
        {"bounce_2", "a ball bounces off a wall (second variant)", [] { return Bounce(880, 700, 12); }},
        {"launch_1", "a ball is launched", [] { return Launch(900, 4500, 190, 80, 21); }},
        {"launch_2", "a ball is launched (second variant)", [] { return Launch(1200, 6000, 230, 95, 22); }},
        {"bonus_tick", "one step of the ball bonus count", [] { return BonusTick(); }},
        {"tnt_explosion", "a TNT block explodes", [] { return TntExplosion(); }},
        {"skin_bought", "a skin is bought with diamonds", [] { return SkinBought(); }},
        {"glass_shatter_1", "a glass block shatters", [] { return GlassShatter(51, 28, 2400, 6500); }},
        {"glass_shatter_2", "a glass block shatters (second variant)",
         [] { return GlassShatter(52, 24, 2000, 5500); }},
        {"block_loose_1", "a block comes loose", [] { return BlockLoose(210, 150, 61); }},
        {"block_loose_2", "a block comes loose (second variant)", [] { return BlockLoose(250, 165, 62); }},
        {"block_destroyed", "a loose block is destroyed", [] { return BlockDestroyed(); }},
        {"reward_swell", "the hanging reward swells before it bursts", [] { return RewardSwell(); }},
        {"reward_burst", "the hanging reward bursts", [] { return RewardBurst(); }},
        {"reward_hit_1", "the hanging reward is hit", [] { return RewardHit(660, 470); }},
        {"reward_hit_2", "the hanging reward is hit (second variant)", [] { return RewardHit(740, 525); }},
        {"reward_hit_3", "the hanging reward is hit (third variant)", [] { return RewardHit(830, 590); }},
        {"reward_last_hit", "the hanging reward takes its last hit", [] { return RewardLastHit(); }},
        {"win_fanfare", "the level is won", [] { return WinFanfare(); }},
        {"level_lost", "the level is lost", [] { return LevelLost(); }},
        {"button_click", "a button is pressed", [] { return ButtonClick(); }},
        {"button_back", "a back button is pressed", [] { return ButtonBack(); }},
        {"button_open", "a button opens a panel", [] { return ButtonOpen(); }},
    };
    return recipes;
}

std::vector<int16_t> ToPcm16(const std::vector<float>& samples)
{
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
    {
        // Clamping keeps the scaled value within int16_t. Full scale is 32767 both ways, so -1.0
        // becomes -32767 and -32768 does not occur; 0.5 rounds to 16384.
        const double s = std::clamp(static_cast<double>(samples[i]), -1.0, 1.0);
        pcm[i] = static_cast<int16_t>(std::lround(s * 32767.0));
    }
    return pcm;
}

std::string EncodeWav(const std::vector<int16_t>& pcm)
{
    std::string out;
    // Numbers are written byte by byte, lowest first, as WAV requires, so the result does not
    // depend on the byte order of the machine.
    auto put32 = [&out](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [&out](uint16_t v)
    {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    out += "RIFF";
    // The size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header, plus the samples. For 1000 samples that is 2036.
    put32(36 + dataBytes);
    out += "WAVEfmt ";
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(kSampleRate);
    put32(kSampleRate * 2); // bytes per second
    put16(2);               // block align
    put16(16);              // bits per sample
    out += "data";
    put32(dataBytes);
    for (int16_t s : pcm)
        put16(static_cast<uint16_t>(s));
    return out;
}

} // namespace SoundSynth
