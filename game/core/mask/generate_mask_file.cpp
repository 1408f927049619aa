/*
 * Makes a PNG of a white rectangle centred on a larger black one, whose pixel sides should both
 * divide by four. genMaskFile answers at once for an existing file or unusable input; otherwise it
 * puts the drawing on the stage and hands a shared Job to attempt. Each attempt saves the drawing
 * after a delay, reads the size back from the file and, if a side doesn't fit, grows the black
 * rectangle and schedules another. finish takes the drawing off the stage and reports the result.
 */
#include "game/core/mask/generate_mask_file.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "engine/core/log.h"
#include "engine/display/capture.h"
#include "engine/display/group.h"
#include "engine/display/rect.h"
#include "game/core/anim/timers.h"
#include "game/core/context/context.h"

namespace game::generateMaskFile {
namespace {

// Running out of attempts ends in two ways: a tenth save that fails reports false, while a tenth
// file whose sides still don't divide by four is kept and reported as made.
constexpr int kMaxAttempts = 10;
constexpr double kAttemptDelayMs = 20;
constexpr float kCentreX = 240, kCentreY = 160;

// "%.14g" drops trailing zeros, so 300.0 prints as "300" and 224.5 as "224.5".
std::string number(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14g", v);
    return buffer;
}

// Pixel size from the PNG header (IHDR), so the answer is the file's, not a cached picture's.
bool pngSize(const std::filesystem::path& path, int& w, int& h) {
    // The 24 bytes are the signature (8), the chunk length (4), the chunk type (4), the width (4)
    // and the height (4), hence offsets 16 and 20 below. A shorter file fails the read.
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (header[i] != signature[i]) return false;
    // PNG stores numbers high byte first: 00 00 01 30 reads as 304.
    auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    w = be32(16);
    h = be32(20);
    return true;
}

// Kept alive by the timer closures between attempts. `black` belongs to the group, so it may be
// touched only after `group` has resolved in the same step.
struct Job {
    std::filesystem::path file;
    qe::Handle<qe::Group> group;
    qe::Rect* black = nullptr;
    std::function<void(bool)> onComplete;
    MaskServices services;
    int attempts = 0;
};

// The handle resolves to null when the group is already gone, so this also serves the case where
// something else removed the drawing.
void finish(const std::shared_ptr<Job>& job, bool made) {
    if (qe::Group* g = job->group.get()) g->removeSelf();
    if (job->onComplete) job->onComplete(made);
}

void attempt(const std::shared_ptr<Job>& job) {
    job->services.performWithDelay(kAttemptDelayMs, [job] {
        qe::Group* group = job->group.get();
        if (!group) {
            qe::log::warn("mask: the drawing of " + job->file.string() + " was removed before it was saved");
            finish(job, false);
            return;
        }
        ++job->attempts;
        int w = 0, h = 0;
        // The size is read only after a successful save; an unreadable header counts as a failed
        // save and is tried again.
        const bool saved = qe::saveObjectPng(*group, job->file.string(), job->services.contentScale) &&
                           pngSize(job->file, w, h);
        if (!saved) {
            if (job->attempts < kMaxAttempts) {
                attempt(job);
                return;
            }
            qe::log::warn("mask: cannot make " + job->file.string());
            finish(job, false);
            return;
        }
        // One side grows by one content unit per attempt, the width first and the height only once
        // the width fits. At scale 1 a file 303 pixels wide leads to another attempt at 304.
        if (w % 4 != 0 && job->attempts < kMaxAttempts) {
            job->black->width += 1;
            attempt(job);
        } else if (h % 4 != 0 && job->attempts < kMaxAttempts) {
            job->black->height += 1;
            attempt(job);
        } else {
            finish(job, true);
        }
    });
}

}  // namespace

// The result points into the context (its stage and timers), so it must not be used after the
// context is gone.
MaskServices maskServicesOf(Context& context) {
    MaskServices s;
    s.stage = &context.services.stage;
    s.temporaryFolder = context.services.temporary;
    s.contentScale = context.services.contentScale;
    timers::Timers* timers = &context.timers;
    s.performWithDelay = [timers](double ms, std::function<void()> fn) {
        timers->performWithDelay(ms, [fn = std::move(fn)](const qe::TimerEvent&) { fn(); });
    };
    return s;
}

std::string maskFileName(double width, double height, int contentScale) {
    const std::string scale = contentScale > 1 ? "-" + std::to_string(contentScale) + "x" : "";
    return "mask-" + number(width) + "x" + number(height) + scale + ".png";
}

void genMaskFile(const MaskServices& services, double width, double height, std::function<void(bool made)> onComplete) {
    const std::filesystem::path file = services.temporaryFolder / maskFileName(width, height, services.contentScale);
    std::error_code ec;
    // This check comes before the input check, so a cached mask is answered even without a stage
    // or timer.
    if (std::filesystem::exists(file, ec)) {
        if (onComplete) onComplete(false);
        return;
    }
    // The negated comparisons also catch NaN, which is not greater than 0; infinity needs the
    // isfinite tests.
    if (!services.stage || !services.performWithDelay || !(width > 0) || !(height > 0) ||
        !std::isfinite(width) || !std::isfinite(height)) {
        qe::log::warn("mask: cannot draw " + file.string() + " (no stage, timer or valid size)");
        if (onComplete) onComplete(false);
        return;
    }
    const double scale = services.contentScale > 0 ? services.contentScale : 1;
    const double sx = 1 / scale;  // content units per device pixel
    auto job = std::make_shared<Job>();
    job->file = file;
    job->onComplete = std::move(onComplete);
    job->services = services;

    auto group = std::make_unique<qe::Group>();
    // Rounds up to a multiple of four device pixels and adds four for the border. At scale 2 a
    // width of 300 is 600 pixels, becomes 604 and is 302 content units.
    const auto blackW = static_cast<float>((std::ceil(width / sx / 4) * 4 + 4) * sx);
    const auto blackH = static_cast<float>((std::ceil(height / sx / 4) * 4 + 4) * sx);
    // Black goes in before white, which has to show on top of it.
    job->black = group->emplace<qe::Rect>(blackW, blackH, qe::Color{0, 0, 0, 255});
    auto* white = group->emplace<qe::Rect>(static_cast<float>(width), static_cast<float>(height),
                                           qe::Color{255, 255, 255, 255});
    job->black->x = white->x = kCentreX;
    job->black->y = white->y = kCentreY;
    // The stage owns the group from here on, so the job keeps a handle, which can tell when the
    // group has been removed.
    auto* placed = static_cast<qe::Group*>(services.stage->insertAt(0, std::move(group)));
    job->group = placed->groupHandle();
    attempt(job);
}

}  // namespace game::generateMaskFile
