/*
 * Plays the round in which one of several face-down cards is picked. The outcomes are fixed when
 * dealCards() lays the cards out, so a pick only reveals them. A tap or a number key ends in
 * pickCard(), which sends the result over the event bus; the listeners added by start() bring it
 * back to onResult(), which hands it to showResult() of the base class. resultPending_ lets one
 * result through for each pick.
 */
#include "game/bonusgames/gamble/one_out_of_four.h"

#include "engine/display/factory.h"
#include "engine/display/text.h"
#include "game/core/bus/event_bus.h"
#include "game/core/context/context.h"
#include "game/core/ui/strings.h"

namespace game::gamble {
namespace {
const qe::Color kGrayFill{175, 175, 175, 255};
const qe::Color kGrayOutline{70, 70, 70, 255};
const qe::Color kGoldOutline{90, 40, 0, 255};
}  // namespace

float fitFaceText(const std::string& text) {
    qe::TextOptions o;
    o.text = text;
    o.font = systemFontBold();
    o.size = OneOutOfFour::kFaceTextStart;
    qe::Text probe(o);
    float size = o.size;
    // Shrinks one point at a time until the text is narrower than the limit; the floor of 1 ends
    // the loop for text that never fits.
    while (probe.width() >= OneOutOfFour::kFaceTextLimit && size > 1) {
        size -= 1;
        probe.setSize(size);
    }
    return size;
}

OneOutOfFour::OneOutOfFour(Context& c, const std::string& mode, std::int64_t stake) : GambleOverlay(c, mode, stake) {}

void OneOutOfFour::start() {
    drumRoll.start();
    open();
    qe::Handle<qe::Group> self = groupHandle();
    // Makes one listener per outcome. Each holds a handle, so an event arriving after the game is
    // gone does nothing.
    auto listener = [self](Outcome outcome) {
        return [self, outcome](creator::Event& e) {
            if (auto* game = dynamic_cast<OneOutOfFour*>(self.get()); game && !game->isRemoved())
                game->onResult(e, outcome);
        };
    };
    context.bus.addRuntimeListener("wonGamble", listener(Outcome::Win));
    context.bus.addRuntimeListener("lostGamble", listener(Outcome::Loss));
}

float OneOutOfFour::cardX(int number) const {
    const int n = static_cast<int>(buttons.size());
    // Centres the row on 240: four cards lie at -1.5, -0.5, 0.5 and 1.5 spacings from it, three at
    // -1, 0 and 1.
    return 240 + (static_cast<float>(number - 1) - static_cast<float>(n - 1) / 2) * kCardSpacing;
}

void OneOutOfFour::dealCards() {
    // The old cards went with the previous deal group, so their pointers must not be kept.
    buttons.clear();
    const bool isDouble = rules.mode() == "double";
    topMenu->broadCast(isDouble ? "Pick one out of four!" : "Pick one out of three!");
    pickText = qe::newImage(*dealGroup, gambleAsset("pickText-" + rules.mode() + ".png"), 143, 47);
    pickText->x = 240;
    pickText->y = 100;

    // From the machine's feature stream: what the gamble pays replays with the seed.
    const std::vector<Outcome> cards = rules.deal(context.reelRandom());
    const std::string face = creator::indentString(rules.prize());
    // All winning cards show the same prize, so one measurement serves the whole deal.
    faceTextSize = fitFaceText(face);
    const int n = static_cast<int>(cards.size());
    for (int i = 0; i < n; ++i) {
        auto* card = dealGroup->emplace<GambleCard>();
        card->number = i + 1;
        card->outcome = cards[static_cast<std::size_t>(i)];
        // cardX() can't be used here: it counts `buttons`, which is still being filled.
        card->x = 240 + (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * kCardSpacing;
        card->y = kRowY;
        if (card->outcome == Outcome::Win) {
            card->gray = creator::newStrokeText(*card, face, 0, 0, systemFontBold(), faceTextSize, kGrayFill,
                                                kGrayOutline);
            card->color = creator::newStrokeText(*card, face, 0, 0, systemFontBold(), faceTextSize, goldFill(),
                                                 kGoldOutline);
        } else {
            card->gray = qe::newImage(*card, gambleAsset("wrong-grayed.png"), 77, 77);
            card->color = qe::newImage(*card, gambleAsset("wrong-colored.png"), 77, 77);
        }
        // Both faces are made now and stay hidden; pickCard() shows the coloured one on the picked
        // card and the gray one on the others.
        card->gray->isVisible = card->color->isVisible = false;
        card->btn = qe::newImage(*card, settings.cardBack, kCardSize, kCardSize);
        qe::Handle<qe::DisplayObject> cardHandle = card->handle();
        card->btn->addTouchListener([this, cardHandle](const qe::TouchEvent&) {
            if (auto* c = dynamic_cast<GambleCard*>(cardHandle.get())) pickCard(c);
            return true;
        });
        buttons.push_back(card);
    }
}

bool OneOutOfFour::pickKey(int number) {
    if (number < 1 || number > static_cast<int>(buttons.size())) return false;
    pickCard(buttons[static_cast<std::size_t>(number - 1)]);
    return true;
}

void OneOutOfFour::pickCard(GambleCard* card) {
    // A card from an earlier deal has another parent and is ignored.
    if (!card || !isWaiting() || card->parent() != dealGroup) return;
    beginPick();
    for (GambleCard* c : buttons) {
        c->btn->isVisible = false;
        c->btn->isHitTestable = false;
        (c == card ? c->color : c->gray)->isVisible = true;
    }
    // Must be set before the event goes out, or onResult() would drop our own result as a stray
    // one.
    resultPending_ = true;
    creator::Event e = creator::Event::object();
    e["tapped"] = card->number;
    context.bus.dispatchEvent(card->outcome == Outcome::Win ? "wonGamble" : "lostGamble", std::move(e));
    // Should our listener have been taken off the bus, the game still goes on.
    if (resultPending_) {
        creator::Event again = creator::Event::object();
        onResult(again, card->outcome);
    }
}

void OneOutOfFour::onResult(creator::Event&, Outcome outcome) {
    // Only the result of our own pick counts; a stray event changes nothing.
    if (!resultPending_ || isFinished()) return;
    // Cleared before the result is applied, so a repeated event can't multiply the stake twice for
    // one pick.
    resultPending_ = false;
    showResult(outcome);
}

}  // namespace game::gamble
