#pragma once
// The services an App runs on, chosen by whoever makes the App, as a table of makers in the
// manner of SDL's video drivers: the desktop set (a window with SDL's renderer, the sound
// device through SDL_mixer, libcurl) and the headless set (no display: frames drawn in memory,
// silent audio that keeps time on the virtual clock, libcurl).
#include <memory>

#include "engine/app/app_options.h"
#include "engine/app/platform.h"
#include "engine/audio/audio.h"
#include "engine/core/main_queue.h"
#include "engine/net/http.h"
#include "engine/render/renderer.h"
#include "engine/time/clock.h"

namespace qe {

struct Backends {
    const char* name;  // "desktop", "headless"
    // Shows every frame in a window (else frames are drawn only when asked, e.g. screenshots,
    // and only scripted input exists).
    bool window;
    // Visible width beyond 480 points on each side (px): a 568-point window shows full-screen
    // art whole; headless frames are exactly 480 points wide.
    float bleedPoints;
    // Pixels per point when --scale was not given; 0: as the options say.
    int defaultScale;
    // nullptr (with a log line) when it cannot start; the App is then not ok().
    std::unique_ptr<Platform> (*platform)(const AppOptions& options, float bleedPoints);
    std::unique_ptr<Renderer> (*renderer)(Platform& platform, const AppOptions& options, float bleedPoints);
    // Never nullptr: a set falls back to silence when no sound device opens.
    std::unique_ptr<Audio> (*audio)(const Clock& clock);
    std::unique_ptr<Http> (*http)(MainQueue& queue);
};

[[nodiscard]] const Backends& desktopBackends();
[[nodiscard]] const Backends& headlessBackends();
// The set the options ask for (--headless or not).
[[nodiscard]] const Backends& backendsFor(const AppOptions& options);

}  // namespace qe
