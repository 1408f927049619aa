/*
 * Builds a banner with layered digits and counts them up from 0 to a win. countWinAmount makes the
 * digits once, then a repeating timer asks countedAmountText for the figure at each step and show
 * writes it to the copies. The digits are held through handles, so a step that fires after the
 * group is gone does nothing.
 */
#include "game/celebrations/win_amount.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/display/factory.h"
#include "engine/display/text.h"
#include "game/core/context/context.h"
#include "game/core/ui/strings.h"
#include "game/core/ui/stroke_text.h"

namespace game::specWin {
namespace {

constexpr float kOutline = 2.5f;  // points of dark edge around the digits
constexpr float kPlateWidth = 200, kPlateHeight = 46;
constexpr float kMaxWidth = 176;  // points of digits the banner holds; longer amounts shrink
const qe::Color kEdge{58, 26, 0, 255};
const qe::Color kShadow{0, 0, 0, 140};
const qe::Gradient kGold{qe::Color{255, 248, 200, 255}, qe::Color{255, 176, 0, 255}, qe::GradientDirection::Down};

// The digits' copies: a shadow, the outline ring, the gold face in front.
struct AmountDigits {
    qe::Handle<qe::Group> group;  // the banner and the digits
    qe::Handle<qe::Group> face;  // the digits
    std::vector<qe::Handle<qe::Text>> texts;
};

// Texts are added back to front, and the gold face must stay last: show measures the last one to
// fit the banner.
AmountDigits makeDigits(qe::Group& parent, float x, float y) {
    AmountDigits d;
    qe::Group* g = qe::newGroup(parent);
    g->x = x;
    g->y = y;
    d.group = g->groupHandle();
    qe::newImage(*g, "win_amount_plate.png", kPlateWidth, kPlateHeight);
    qe::Group* face = qe::newGroup(*g);
    d.face = face->groupHandle();
    const std::string font = creator::fontPath("CenturyGothic-Bold");
    auto add = [&](float dx, float dy, const qe::Fill& fill) {
        d.texts.push_back(qe::newText(*face, "0", dx, dy, font, kAmountSize, fill)->handle().as<qe::Text>());
    };
    add(0, kOutline + 1.5f, kShadow);
    // Eight copies 45 degrees apart, each 2.5 points from the centre, form the outline.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        add(kOutline * static_cast<float>(std::cos(a)), kOutline * static_cast<float>(std::sin(a)), kEdge);
    }
    add(0, 0, kGold);
    return d;
}

void show(const AmountDigits& d, const std::string& text) {
    for (const auto& t : d.texts)
        if (qe::Text* shown = t.get()) shown->setText(text);
    qe::Group* face = d.face.get();
    qe::Text* front = d.texts.empty() ? nullptr : d.texts.back().get();
    if (!face || !front) return;
    // The whole face is scaled, so the copies stay aligned: digits 220 points wide get 176 / 220 =
    // 0.8.
    face->xScale = face->yScale = front->width() > kMaxWidth ? kMaxWidth / front->width() : 1.0f;
}

}  // namespace

double badgeAmount(const CelebrationRequest& r) {
    if (r.win > 0) return r.win;
    return r.gVariables.winAmount ? r.gVariables.winAmount() : 0;
}

std::string countedAmountText(double amount, double elapsedMs) {
    // Negated so that a NaN time also gives the exact amount.
    if (!(elapsedMs < kAmountCountMs)) return creator::indentString(amount);
    const double p = std::max(0.0, elapsedMs) / kAmountCountMs;
    // Halfway through, p = 0.5 gives 0.75, so a win of 1000 shows 750.
    const double eased = 1 - (1 - p) * (1 - p);
    return creator::indentString(std::floor(amount * eased));
}

qe::Group* countWinAmount(const CelebrationPtr& c, qe::Group& parent, double amount, float x, float y) {
    if (!(amount > 0)) return nullptr;
    const AmountDigits digits = makeDigits(parent, x, y);
    show(digits, countedAmountText(amount, 0));
    // 1800 / 33 rounds up to 55 steps; 55 * 33 = 1815 ms lies past the end, so the count finishes
    // on the exact amount, where 54 steps would stop at 1782 ms.
    const int steps = static_cast<int>(std::ceil(kAmountCountMs / kAmountStepMs));
    c->context->timers.performWithDelay(
        kAmountStepMs,
        [digits, amount](const qe::TimerEvent& e) {
            if (!digits.group.valid()) return;
            show(digits, countedAmountText(amount, e.count * kAmountStepMs));
        },
        steps);
    return digits.group.get();
}

}  // namespace game::specWin
