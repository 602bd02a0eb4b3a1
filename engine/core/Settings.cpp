/*
 * Parses command-line options into a Settings object and prints their help, both from one table.
 * Each row pairs a name with a function that checks the value and stores it. ParseCommandLine
 * splits an argument, finds its row, fetches a value if the row wants one and calls that function,
 * stopping at the first error. The caller chooses which Settings object is filled; Current() is
 * merely a shared instance.
 */
#include "engine/core/Settings.h"

#include <functional>
#include <map>

#include "engine/core/Text.h"

namespace engine
{

Settings& Settings::Current()
{
    static Settings settings;
    return settings;
}

namespace
{
// A row of the option table. The value text doubles as the hint in the help and in error messages.
struct Option
{
    const char* name;
    const char* value; // nullptr: a switch
    const char* help;
    // Returns false to refuse the value; ParseCommandLine then writes the message.
    std::function<bool(Settings&, const std::string&)> apply;
};

// Whole-string, case-sensitive match: "EN" is not "en".
bool OneOf(const std::string& v, std::initializer_list<const char*> allowed)
{
    for (const char* a : allowed)
        if (v == a)
            return true;
    return false;
}

// Parsing and help both read this table, so a new row appears in both; the help lists rows in this
// order.
const std::vector<Option>& Options()
{
    static const std::vector<Option> options = {
        {"--help", nullptr, "print this help and exit", [](Settings& s, const std::string&) { return s.help = true; }},
        {"--headless", nullptr, "no window and no sound device, fixed frame clock",
         [](Settings& s, const std::string&) { return s.headless = true; }},
        {"--frames", "N", "stop after N frames",
         [](Settings& s, const std::string& v) {
             auto n = ParseInt64(v);
             // Zero is accepted, negative counts are not.
             if (!n || *n < 0)
                 return false;
             s.frames = *n;
             return true;
         }},
        {"--script", "FILE", "scripted input: taps, drags and screenshots at given frames",
         [](Settings& s, const std::string& v) { return !(s.script = v).empty(); }},
        {"--screenshot-dir", "DIR", "where scripted screenshots go",
         [](Settings& s, const std::string& v) { return !(s.screenshotDir = v).empty(); }},
        {"--data-dir", "DIR", "the user data folder (default $XDG_DATA_HOME/brekka)",
         [](Settings& s, const std::string& v) { return !(s.dataDir = v).empty(); }},
        {"--seed", "N", "seed of every random source",
         [](Settings& s, const std::string& v) {
             // stoull alone would accept leading spaces and signs, and would wrap "-1" to
             // 18446744073709551615. That largest 64-bit value has 20 digits, hence the length
             // limit.
             if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos || v.size() > 20)
                 return false;
             try
             {
                 s.seed = std::stoull(v);
             }
             catch (...)
             {
                 // Reached by 20-digit numbers that are still too large, such as
                 // 99999999999999999999.
                 return false;
             }
             return true;
         }},
        {"--aspect", "W:H", "window shape: 9:16 (default), 9:19.5, 3:4, 3:5",
         [](Settings& s, const std::string& v) {
             if (!OneOf(v, {"9:16", "9:19.5", "3:4", "3:5"}))
                 return false;
             s.aspect = v;
             return true;
         }},
        {"--lang", "en|zh", "language (default: the system locale)",
         [](Settings& s, const std::string& v) {
             if (!OneOf(v, {"en", "zh"}))
                 return false;
             s.lang = v;
             return true;
         }},
        {"--platform", "standalone|android-sim", "platform back-end (default standalone)",
         [](Settings& s, const std::string& v) {
             if (!OneOf(v, {"standalone", "android-sim"}))
                 return false;
             s.platform = v;
             return true;
         }},
        {"--level", "N", "start straight into level N (developer entry)",
         [](Settings& s, const std::string& v) {
             auto n = ParseInt32(v);
             if (!n || *n < 1)
                 return false;
             s.level = *n;
             return true;
         }},
        {"--scene", "NAME", "start straight into a registered scene (developer entry)",
         [](Settings& s, const std::string& v) { return !(s.scene = v).empty(); }},
        {"--remote-config-url", "URL", "base address of the remote-configuration service",
         [](Settings& s, const std::string& v) { return !(s.remoteConfigUrl = v).empty(); }},
        {"--promo-url", "URL", "base address of the cross-promotion service",
         [](Settings& s, const std::string& v) { return !(s.promoUrl = v).empty(); }},
    };
    return options;
}
} // namespace

// Goes left to right, so a repeated option keeps its last value. On failure, out still holds what
// earlier arguments set. The program name must not be in args, as it would be read as an option.
bool ParseCommandLine(const std::vector<std::string>& args, Settings& out, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        // Splits at the first "=", so "--script=a=b" gives the value "a=b".
        if (auto eq = arg.find('='); StartsWith(arg, "--") && eq != std::string::npos)
        {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            // An empty value alone cannot tell "--script=" from "--script"; the flag keeps the
            // first form from taking the next argument.
            inlineValue = true;
        }
        const Option* option = nullptr;
        for (const Option& o : Options())
            if (arg == o.name)
                option = &o;
        if (!option)
        {
            error = Format("unknown option '{0}'", args[i]);
            return false;
        }
        if (!option->value)
        {
            if (inlineValue)
            {
                error = Format("option '{0}' takes no value", arg);
                return false;
            }
            // The result can be ignored, since the switches in the table return true.
            option->apply(out, "");
            continue;
        }
        if (!inlineValue)
        {
            if (i + 1 >= args.size())
            {
                error = Format("option '{0}' needs a value ({1})", arg, option->value);
                return false;
            }
            // Advancing i keeps the value from being read as an option. It is taken as it stands,
            // even if it begins with dashes.
            value = args[++i];
        }
        if (!option->apply(out, value))
        {
            error = Format("bad value '{0}' for option '{1}' ({2})", value, arg, option->value);
            return false;
        }
    }
    return true;
}

std::string CommandLineUsage(const std::string& program)
{
    std::string text = "Usage: " + program + " [options]\n\nOptions:\n";
    for (const Option& o : Options())
    {
        std::string left = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : std::string());
        // Lines up the help texts at column 34: "  --frames N" has 12 characters and gets 22
        // spaces. The --platform row has 35, so it gets two spaces instead of being cut by resize.
        if (left.size() < 34)
            left.resize(34, ' ');
        else
            left += "  ";
        text += left + o.help + "\n";
    }
    return text;
}

} // namespace engine
