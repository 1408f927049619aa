/*
 * Builds the bar across the top of the slot screen and runs its sparkles and its text line.
 * makeScene creates a back group for the background and the sparkles and a front group for the
 * header art, the bottom line and the text, so the text lies over the sparkles. It makes an empty
 * text line before it returns, and broadCast relies on that line being there. The sparkles form a
 * chain: each one's fade-in starts the next, and the step after the last fades in the header
 * layer.
 */
#include "game/slot/top_menu/top_menu.h"

#include <random>

#include "engine/display/factory.h"
#include "engine/time/easing.h"
#include "game/core/anim/transitions.h"
#include "game/core/context/context.h"
#include "game/slot/package_paths.h"

namespace game::slot {
namespace {
constexpr float kCentreX = 240;
constexpr float kTextY = 13;
const qe::Color kWhite{255, 255, 255, 255};
const qe::Color kOutline{40, 40, 40, 255};
}  // namespace

// Swaps the text object for a new one centred on the bar and records its size. text_ is left
// alone, so broadCast can call this repeatedly while it looks for a size that fits.
void TopMenu::makeLine(const std::string& text, float size) {
    if (broadCastText) broadCastText->removeSelf();
    broadCastText = creator::newStrokeText(*front, text, kCentreX, kTextY, "", size, kWhite, kOutline);
    size_ = size;
}

void TopMenu::broadCast(const std::string& text) {
    // Only the machine's own bar art has a header; the plain bar has nothing to fade.
    if (header) {
        qe::TweenParams p;
        p.alpha = text.empty() ? 1.f : 0.f;
        p.durationMs = 100;
        context->transitions.to(header, p);
    }
    text_ = text;
    // The text is measured at the current size first. If it fits only at 12, the line is rebuilt
    // at 13 and then at 12, and the next text starts from 12. Size 1 ends the search even if the
    // text is still too wide.
    broadCastText->setText(text);
    // Shrinks a point at a time; the smaller size stays for later texts.
    while (!broadCastText->texts.empty() && broadCastText->texts[0]->width() > kMaxLineWidth && size_ > 1)
        makeLine(text, size_ - 1);
}

void TopMenu::sparkle(int n, std::string path) {
    // Steps 1 to 14 each show a sparkle; step 15 makes none and fades in the header layer instead.
    if (n > kSparkles) {
        qe::TweenParams p;
        p.alpha = 1;
        p.durationMs = 1000;
        p.easing = qe::easing::inOutQuad;
        context->transitions.to(topItems, p);
        if (header && !text_.empty()) header->isVisible = false;
        return;
    }
    auto& rng = context->cosmeticRandom();
    const int minX = -static_cast<int>(context->globals.px);
    const int maxX = static_cast<int>(kWidth) - 100;
    // The distribution requires its lower bound not to exceed its upper one, hence the max. The
    // range runs from px left of the content's origin to 568 - 100 = 468.
    const int sparkX = std::uniform_int_distribution<int>(minX, std::max(minX, maxX))(rng);
    const int sparkY = std::uniform_int_distribution<int>(0, static_cast<int>(kHeight))(rng);
    qe::Image* s = qe::newImage(*back, path, 61, 51);
    s->x = static_cast<float>(sparkX);
    s->y = static_cast<float>(sparkY);
    s->alpha = 0;
    // The new sparkle is not in the list yet, so the last entry is the previous one; it fades out
    // while the new one fades in.
    if (!bling.empty()) {
        qe::Image* previous = bling.back();
        qe::TweenParams out;
        out.alpha = 0;
        out.durationMs = 500;
        out.onComplete = [this, previous](qe::DisplayObject*) {
            // The pointer leaves the list before the image is removed, so the list does not keep a
            // pointer to a removed image.
            std::erase(bling, previous);
            previous->removeSelf();
        };
        context->transitions.to(previous, out);
    }
    bling.push_back(s);
    qe::TweenParams in;
    in.alpha = 1;
    // Each sparkle comes faster than the one before: 380 ms for the first, 120 ms for the
    // fourteenth, 3.5 seconds for all of them. With more than 19 sparkles this formula would reach
    // zero.
    in.durationMs = 400 - 20.0 * n;
    in.easing = qe::easing::inOutQuad;
    in.onComplete = [this, n, path = std::move(path)](qe::DisplayObject*) { sparkle(n + 1, path); };
    context->transitions.to(s, in);
}

void TopMenu::startSparkles(const slot_rules::SlotDefinition& definition) {
    sparkle(1, packageFile(context->services.temporary, definition, "bling.png"));
}

TopMenu* makeScene(Context& context, qe::Group& parent, const TopMenuOptions& options, const slot_rules::SlotDefinition* definition,
                   const std::string& /*tempDir*/) {
    auto* bar = parent.emplace<TopMenu>();
    bar->context = &context;
    bar->back = qe::newGroup(*bar);
    bar->front = qe::newGroup(*bar);
    // The machine's art needs both the option and a definition; with either missing, the plain
    // strip is used unless noBg is set.
    if (options.animate && definition) {
        qe::Image* bg = qe::newImage(*bar->back, packageFile(context.services.temporary, *definition, "topmenu.png"), TopMenu::kWidth, TopMenu::kHeight);
        bg->x = kCentreX;
        bg->y = TopMenu::kHeight / 2;
        bar->bg = bg;
        bar->topItems = qe::newGroup(*bar->front);
        bar->topItems->alpha = 0;
        bar->topMenuBling = qe::newImage(*bar->topItems, packageFile(context.services.temporary, *definition, "topmenu_bling.png"), TopMenu::kWidth,
                                         TopMenu::kHeight);
        bar->topMenuBling->x = kCentreX;
        bar->topMenuBling->y = TopMenu::kHeight / 2;
        bar->header = qe::newImage(*bar->topItems, packageFile(context.services.temporary, *definition, "topmenu_header.png"),
                                   static_cast<float>(definition->topMenu.headerWidth),
                                   static_cast<float>(definition->topMenu.headerHeight));
        bar->header->x = kCentreX;
        bar->header->y = TopMenu::kHeight / 2;
    } else if (!options.noBg) {
        // The left edge is 240 - 284 = -44, so the strip is centred like the art and reaches past
        // the content on that side.
        bar->bg = qe::newRect(*bar->back, kCentreX - TopMenu::kWidth / 2, 0, TopMenu::kWidth, TopMenu::kHeight,
                              qe::Color{255, 255, 255, 50});
    }
    if (!options.noBg) bar->line = qe::newImageAt(*bar->front, "line.png", kCentreX - TopMenu::kWidth / 2, 25, TopMenu::kWidth, 5);
    bar->makeLine("", 14);
    if (options.animate && definition && definition->topMenu.animate) bar->startSparkles(*definition);
    return bar;
}

}  // namespace game::slot
