/*
 * Fills the two tables of makers, desktop and headless, from which an App builds its platform,
 * renderer, audio and HTTP service. The small functions adapt each concrete service to the table's
 * signatures and hold the fallbacks between them. Both sets share the same HTTP maker.
 */
#include "engine/app/backends.h"

#include "engine/core/log.h"
#include "engine/render/software_renderer.h"
#include "engine/render/window_blit_renderer.h"
#include "engine/render/window_renderer.h"

namespace qe {
namespace {

constexpr int kWindowPixelsPerPoint = 2;

std::unique_ptr<Platform> windowPlatform(const AppOptions& options, float bleed) {
    // With a bleed of 44 this asks for (480 + 88) * 2 = 1136 by 640.
    return makeWindowPlatform("Quellaro", static_cast<int>((480 + 2 * bleed) * kWindowPixelsPerPoint),
                              320 * kWindowPixelsPerPoint, options.window);
}

// SDL's accelerated renderer, unless it turns out to draw on the processor (a software GL
// driver): then the engine's blitter, which draws the same frame for a fraction of the CPU.
std::unique_ptr<Renderer> windowRenderer(Platform& platform, const AppOptions& options, float bleed) {
    if (options.renderer != RendererChoice::Software) {
        auto accelerated = WindowRenderer::create(platform.window(), options.scale, bleed);
        if (accelerated && (options.renderer == RendererChoice::Accelerated || !accelerated->drawsInSoftware())) {
            log::info("render: the window is drawn by " + accelerated->driver());
            return accelerated;
        }
        if (accelerated) log::info("render: " + accelerated->driver() + " draws on the processor");
    }
    // The rejected renderer is destroyed when the block above closes, before the blitter is made
    // for the same window. This path also catches an accelerated renderer that could not be
    // created, even when it was asked for by name.
    auto blit = WindowBlitRenderer::create(platform.window(), options.scale, bleed);
    if (blit) log::info("render: the window is drawn by the engine's blitter");
    return blit;
}

std::unique_ptr<Audio> deviceAudio(const Clock& clock) {
    std::unique_ptr<Audio> audio = makeSdlAudio();
    // Without a device the silent audio takes over, which keeps the table's promise of a non-null
    // result.
    return audio ? std::move(audio) : makeHeadlessAudio(clock);
}

std::unique_ptr<Platform> headlessPlatform(const AppOptions&, float) { return makeHeadlessPlatform(); }

std::unique_ptr<Renderer> memoryRenderer(Platform&, const AppOptions& options, float bleed) {
    return SoftwareRenderer::create(options.scale, static_cast<int>(480 + 2 * bleed));
}

std::unique_ptr<Audio> silentAudio(const Clock& clock) { return makeHeadlessAudio(clock); }

}  // namespace

const Backends& desktopBackends() {
    // The values follow the field order of Backends, so a new field there must be matched in both
    // tables.
    static const Backends set{"desktop", true, 44, kWindowPixelsPerPoint, windowPlatform, windowRenderer, deviceAudio,
                              makeCurlHttp};
    return set;
}

const Backends& headlessBackends() {
    // A bleed of 0 makes memoryRenderer's frames exactly 480 points wide.
    static const Backends set{"headless", false, 0, 0, headlessPlatform, memoryRenderer, silentAudio, makeCurlHttp};
    return set;
}

const Backends& backendsFor(const AppOptions& options) {
    return options.headless ? headlessBackends() : desktopBackends();
}

}  // namespace qe
