#pragma once
// Command-line flags the engine understands (automation and folders), plus flags the game
// declares for itself (e.g. --slot CITY, --server URL, --assets DIR).
//
//   --headless              no window, no audio device: frames drawn in memory
//   --fast                  headless: virtual time as fast as the CPU allows, standing still
//                           while a request, download or unzip is in flight
//   --seed N                seed of the game's random generator
//   --run-ms N              run N ms of virtual time, then exit cleanly
//   --screenshot-at MS:FILE write the frame at that virtual time as PNG (repeatable)
//   --tap MS:X,Y            touch began + ended at that time, logical points (repeatable)
//   --key MS:NAME           key press and release at that time (repeatable)
//   --log-events FILE       where the game's event bus logs its dispatches
//   --documents DIR, --temp DIR   the two folders (XDG defaults otherwise)
//   --scale N               content scale 1 or 2 (2: 960 x 640 headless frames, @2x pictures)
//   --renderer R            auto, software or accelerated: who draws the window
//   --help                  usage
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qe {

struct TimedTap {
    double ms = 0;
    float x = 0, y = 0;
};
struct TimedKey {
    enum class Act { PressAndRelease, Press, Release };
    double ms = 0;
    std::string name;
    Act act = Act::PressAndRelease;
};
struct TimedScreenshot {
    double ms = 0;
    std::string file;
};

// A flag of the game's own. Values are collected in AppOptions::extra under the name without
// the dashes ("slot"); a switch without a value records "".
struct ExtraFlag {
    std::string name;  // "slot" for --slot
    std::string valueName;  // "CITY"; empty for a switch
    std::string help;
};

// Who draws the window: SDL's accelerated renderer, or the engine's own blitter into one
// streaming texture (what a machine without a GPU does far faster). Auto takes the blitter when
// the accelerated renderer turns out to run on the processor (llvmpipe and the like).
enum class RendererChoice { Auto, Software, Accelerated };

// Where a window stands on the desktop and how big it is (in the desktop's screen coordinates),
// and whether it fills its display. Width and height are those of the window when not full
// screen, so a window that leaves full screen returns to them.
struct WindowPlacement {
    int x = 0, y = 0;
    int width = 0, height = 0;
    bool fullscreen = false;
    bool operator==(const WindowPlacement&) const = default;
};

struct AppOptions {
    bool headless = false;
    bool fast = false;
    bool help = false;
    std::optional<std::uint64_t> seed;
    double runMs = -1;  // < 0: until the window closes
    std::vector<TimedScreenshot> screenshots;
    std::vector<TimedTap> taps;
    std::vector<TimedKey> keys;
    std::string logEvents;
    std::string documentsDir;  // empty: $XDG_DATA_HOME/quellaro
    std::string tempDir;       // empty: $XDG_CACHE_HOME/quellaro
    std::string assetsDir;     // set by the game (its --assets flag or built-in default)
    int scale = 1;
    bool scaleGiven = false;  // --scale was on the command line (else a window picks 2)
    RendererChoice renderer = RendererChoice::Auto;
    // Where the window opens (set by the game from what it kept of the last run); nothing: the
    // default size, centred. A place off every display is replaced by the centre.
    std::optional<WindowPlacement> window;
    bool rendererGiven = false;  // --renderer was on the command line (else the settings choose)
    std::map<std::string, std::vector<std::string>> extra;
    std::vector<std::string> errors;  // one line per bad argument; empty when all were good

    // Most recent value of a game flag, or `fallback`.
    [[nodiscard]] std::string value(const std::string& name, const std::string& fallback = "") const {
        auto it = extra.find(name);
        return it == extra.end() || it->second.empty() ? fallback : it->second.back();
    }
    [[nodiscard]] bool has(const std::string& name) const { return extra.count(name) != 0; }
};

// "auto", "software" or "accelerated"; nothing for any other text.
[[nodiscard]] std::optional<RendererChoice> rendererChoice(const std::string& name);

// Accepts "--flag value" and "--flag=value". Never throws: problems land in `errors`.
[[nodiscard]] AppOptions parseAppOptions(int argc, const char* const* argv, const std::vector<ExtraFlag>& extra = {});
[[nodiscard]] std::string appUsage(const std::string& program, const std::vector<ExtraFlag>& extra = {});

}  // namespace qe
