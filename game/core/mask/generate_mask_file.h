#pragma once
// `generateMaskFile`: the reel window's mask picture, white where symbols show and black around
// it, drawn once per window size and kept in the temporary folder as "mask-<w>x<h>.png" (the file
// is the cache for every later visit, also across runs).
#include <filesystem>
#include <functional>
#include <string>

namespace qe {
class Group;
}
namespace game {
class Context;
}

namespace game::generateMaskFile {

// What drawing the mask needs.
struct MaskServices {
    qe::Group* stage = nullptr;              // the drawing group goes behind everything on it
    std::filesystem::path temporaryFolder;   // where the file is kept
    int contentScale = 1;                    // device pixels per content unit
    // Calls `fn` after `delayMs` of virtual time (the game passes its tracked timers).
    std::function<void(double delayMs, std::function<void()> fn)> performWithDelay;
};
// The game's: its stage, temporary folder, content scale and tracked timers.
[[nodiscard]] MaskServices maskServicesOf(Context& context);

// "mask-300x224.png"; sizes print as given (whole numbers without a decimal point). The mask is
// drawn in device pixels, so one made at another content scale has a name of its own
// ("mask-300x224-2x.png"): a temporary folder used at scale 1 and then at 2 keeps both.
[[nodiscard]] std::string maskFileName(double width, double height, int contentScale = 1);

// Returns at once; `onComplete(true)` once a new file was made, `onComplete(false)` when it
// already existed (or could not be made, with a log line).
void genMaskFile(const MaskServices& services, double width, double height, std::function<void(bool made)> onComplete);

}  // namespace game::generateMaskFile
