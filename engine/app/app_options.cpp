/*
 * Turns the command line into an AppOptions and builds the matching help text. parseAppOptions
 * walks the arguments once: it splits a name from its value, looks the name up among the game's
 * flags and then the engine's, and hands numbers and timed values to small parsers that must
 * consume the whole text. A bad argument adds a line to the error list and the walk goes on, so
 * one run can report several mistakes. Folders, file names and key names are stored unchecked.
 */
#include "engine/app/app_options.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace qe {
namespace {

// The whole text must be one finite number: "12x" fails because parsing stops before the end, and
// "inf" fails the last test. `out` may already have been written when this returns false, so
// callers must look at the result first.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

// An unsigned from_chars takes no minus sign, and a number beyond 64 bits comes back as an error
// instead of wrapping round.
bool parseU64(const std::string& s, std::uint64_t& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

// "MS:REST" with a non-negative time.
bool splitTimed(const std::string& v, double& ms, std::string& rest) {
    // The first colon ends the time and later ones stay in `rest`: "1000:space:200" gives 1000 and
    // "space:200".
    auto colon = v.find(':');
    if (colon == std::string::npos) return false;
    if (!parseNumber(v.substr(0, colon), ms) || ms < 0) return false;
    rest = v.substr(colon + 1);
    return !rest.empty();
}

}  // namespace

AppOptions parseAppOptions(int argc, const char* const* argv, const std::vector<ExtraFlag>& extra) {
    AppOptions o;
    // An engine flag that takes a value must be listed here as well as in the chain below; left
    // out, `--flag=value` would be refused and `--flag value` would reach its branch with an empty
    // value.
    static const char* const kValued[] = {"seed",      "run-ms", "screenshot-at", "tap", "key",
                                          "log-events", "documents", "temp",       "scale", "renderer"};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        if (arg.rfind("--", 0) != 0) {
            o.errors.push_back("unexpected argument \"" + arg + "\"");
            continue;
        }
        std::string name = arg.substr(2), value;
        bool inlineValue = false;
        // Splitting at the first '=' lets the value itself contain more of them.
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        const ExtraFlag* game = nullptr;
        // There is no break, so if a name is declared twice the last declaration counts.
        for (const auto& f : extra)
            if (f.name == name) game = &f;
        bool valued = game ? !game->valueName.empty() : false;
        for (const char* v : kValued)
            if (name == v) valued = true;
        if (valued && !inlineValue) {
            if (i + 1 >= argc) {
                o.errors.push_back("--" + name + " needs a value");
                continue;
            }
            // The next argument is taken whatever it looks like: `--seed --fast` reads "--fast" as
            // the seed and reports it as an error.
            value = argv[++i];
        }
        if (!valued && inlineValue) {
            o.errors.push_back("--" + name + " takes no value");
            continue;
        }

        // Game flags are tested first, so one that shares a name with an engine flag takes its
        // place.
        if (game) {
            o.extra[name].push_back(value);
        } else if (name == "headless") {
            o.headless = true;
        } else if (name == "fast") {
            o.fast = true;
        } else if (name == "help") {
            o.help = true;
        } else if (name == "seed") {
            std::uint64_t s = 0;
            if (parseU64(value, s))
                o.seed = s;
            else
                o.errors.push_back("--seed wants a whole number, not \"" + value + "\"");
        } else if (name == "run-ms") {
            double ms = 0;
            if (parseNumber(value, ms) && ms >= 0)
                o.runMs = ms;
            else
                o.errors.push_back("--run-ms wants milliseconds, not \"" + value + "\"");
        } else if (name == "screenshot-at") {
            double ms = 0;
            std::string file;
            if (splitTimed(value, ms, file))
                o.screenshots.push_back({ms, file});
            else
                o.errors.push_back("--screenshot-at wants MS:FILE, not \"" + value + "\"");
        } else if (name == "tap") {
            double ms = 0, x = 0, y = 0;
            std::string rest;
            auto comma = std::string::npos;
            // The chain stops at the first failure, so `comma` is set before it is used.
            // "500:240,160" gives 500, 240 and 160; a third coordinate makes the last parse fail.
            bool ok = splitTimed(value, ms, rest) && (comma = rest.find(',')) != std::string::npos &&
                      parseNumber(rest.substr(0, comma), x) && parseNumber(rest.substr(comma + 1), y);
            if (ok)
                o.taps.push_back({ms, static_cast<float>(x), static_cast<float>(y)});
            else
                o.errors.push_back("--tap wants MS:X,Y, not \"" + value + "\"");
        } else if (name == "key") {
            double ms = 0;
            std::string key;
            double holdMs = 0;
            bool ok = splitTimed(value, ms, key);
            const auto colon = ok ? key.find(':') : std::string::npos;
            if (colon != std::string::npos) {  // MS:NAME:HOLD holds the key down for HOLD ms
                // `colon > 0` refuses an empty key name, as in "1000::200"; an empty hold, as in
                // "1000:space:", fails in parseNumber.
                ok = parseNumber(key.substr(colon + 1), holdMs) && holdMs >= 0 && colon > 0;
                key.resize(colon);
            }
            if (!ok) {
                o.errors.push_back("--key wants MS:NAME or MS:NAME:HOLD, not \"" + value + "\"");
            } else if (colon == std::string::npos) {
                o.keys.push_back({ms, key});
            } else {
                // "1000:space:200" becomes a press at 1000 and a release at 1200. Entries keep
                // command-line order; nothing here sorts them by time.
                o.keys.push_back({ms, key, TimedKey::Act::Press});
                o.keys.push_back({ms + holdMs, key, TimedKey::Act::Release});
            }
        } else if (name == "log-events") {
            o.logEvents = value;
        } else if (name == "documents") {
            o.documentsDir = value;
        } else if (name == "temp") {
            o.tempDir = value;
        } else if (name == "renderer") {
            if (auto choice = rendererChoice(value)) {
                // Set together with rendererGiven, so refused text leaves the default and does not
                // count as a choice.
                o.renderer = *choice;
                o.rendererGiven = true;
            } else {
                o.errors.push_back("--renderer wants auto, software or accelerated, not \"" + value + "\"");
            }
        } else if (name == "scale") {
            if (value == "1" || value == "2") {
                o.scale = value[0] - '0';
                o.scaleGiven = true;
            } else
                o.errors.push_back("--scale wants 1 or 2, not \"" + value + "\"");
        } else {
            o.errors.push_back("unknown flag --" + name);
        }
    }
    return o;
}

std::optional<RendererChoice> rendererChoice(const std::string& name) {
    if (name == "auto") return RendererChoice::Auto;
    if (name == "software") return RendererChoice::Software;
    if (name == "accelerated") return RendererChoice::Accelerated;
    return std::nullopt;
}

std::string appUsage(const std::string& program, const std::vector<ExtraFlag>& extra) {
    std::ostringstream s;
    s << "usage: " << program << " [flags]\n";
    for (const auto& f : extra) {
        std::string left = "--" + f.name + (f.valueName.empty() ? "" : " " + f.valueName);
        // Pads the flag to 24 characters to line up with the fixed text below: "--slot CITY" has
        // 11 and gets 13 spaces. A flag of 24 or more still gets one space.
        s << "  " << left << std::string(left.size() < 24 ? 24 - left.size() : 1, ' ') << f.help << "\n";
    }
    s << "  --headless              no window and no audio device; frames are drawn in memory\n"
         "  --fast                  with --headless: virtual time runs as fast as the CPU allows\n"
         "                          (standing still while a request, download or unzip runs)\n"
         "  --seed N                seed of the random generator\n"
         "  --run-ms N              run N ms of virtual time, then exit\n"
         "  --screenshot-at MS:FILE write the frame at that virtual time as PNG (repeatable)\n"
         "  --tap MS:X,Y            touch and release at X,Y (480 x 320 points) at MS (repeatable)\n"
         "  --key MS:NAME[:HOLD]    press and release a key (space, up, escape, ...) at MS, or hold it\n"
         "                          down for HOLD ms (repeatable)\n"
         "  --log-events FILE       write every event-bus dispatch as a JSON line\n"
         "  --documents DIR         documents folder (default $XDG_DATA_HOME/quellaro)\n"
         "  --temp DIR              temporary folder (default $XDG_CACHE_HOME/quellaro)\n"
         "  --scale N               content scale 1 or 2\n"
         "  --renderer R            how the window is drawn: auto (the engine's own drawing when the\n"
         "                          GL driver is a software one), software or accelerated\n"
         "  --help                  this text\n";
    return s.str();
}

}  // namespace qe
