/*
 * Lets the player guess a face-down card by colour or by suit. `setMode` puts a CardsGame on the
 * stage and starts it; `dealCards` draws the card and lays out the buttons, and `choose` turns the
 * card over and settles the guess. The card is fixed at the deal, before a button can be pressed,
 * so the pick only decides what it is compared with. Picked cards go into the history held by
 * GambleCards, which outlasts the single game and is drawn at later deals.
 */
#include "game/bonusgames/gamble/gamble_cards.h"

#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "game/core/context/context.h"
#include "game/core/ui/stroke_text.h"

namespace game::gamble_cards {
namespace {
constexpr float kHistoryX = 370;  // under the amount of the next win
}  // namespace

// A choice's place in its list, counted from 1, is the number that choiceX, pickKey and choose
// work with, so reordering a list moves the button and its key together. Every mode other than
// "triple" gets the two colours.
const std::vector<Choice>& choices(const std::string& mode) {
    static const std::vector<Choice> colours = {{"RED", true, true, Suit::Hearts, "button-red"},
                                                {"BLACK", false, true, Suit::Spades, "button-black"}};
    static const std::vector<Choice> suits = {{suitSymbol(Suit::Hearts), true, false, Suit::Hearts, "button-hearts"},
                                              {suitSymbol(Suit::Clubs), false, false, Suit::Clubs, "button-clubs"},
                                              {suitSymbol(Suit::Spades), false, false, Suit::Spades, "button-spades"}};
    return mode == "triple" ? suits : colours;
}

// "triple" leaves out diamonds because no button offers them, so a guess wins one time in three;
// otherwise all four suits take part and a colour wins one time in two. The suit is drawn before
// the rank, and swapping the two would change the cards a given seed produces.
Card drawCard(const std::string& mode, std::mt19937_64& rng) {
    static const Suit all[] = {Suit::Hearts, Suit::Diamonds, Suit::Clubs, Suit::Spades};
    static const Suit three[] = {Suit::Hearts, Suit::Clubs, Suit::Spades};
    Card c;
    if (mode == "triple") {
        c.suit = three[std::uniform_int_distribution<int>(0, 2)(rng)];
    } else {
        c.suit = all[std::uniform_int_distribution<int>(0, 3)(rng)];
    }
    // 11 to 14 are jack, queen, king and ace; the rank is only shown and never decides the guess.
    c.rank = std::uniform_int_distribution<int>(2, 14)(rng);
    return c;
}

// A colour choice also carries a suit, but it is ignored here: BLACK wins on clubs although its
// entry says spades.
bool matches(const Choice& choice, const Card& card) {
    return choice.isColour ? choice.red == card.isRed() : choice.suit == card.suit;
}

// The newest card goes to the back, and beyond kHistory the oldest drops off the front.
void GambleCards::remember(const Card& card) {
    history_.push_back(card);
    while (history_.size() > kHistory) history_.pop_front();
}

qe::Group* GambleCards::setMode(Context& context, const std::string& mode, std::int64_t stake) {
    auto* game = context.services.stage.emplace<CardsGame>(context, *this, mode, stake);
    game->start();
    return game;
}

// The history lives as long as the game's context, across every gamble of the run.
GambleCards& module(Context& context) { return context.moduleState<GambleCards>(); }

CardsGame::CardsGame(Context& c, GambleCards& owner, const std::string& mode, std::int64_t stake)
    : GambleOverlay(c, mode, stake), owner_(owner) {}

void CardsGame::start() {
    drumRoll.start();
    open();
}

// Centres the row on x = 240: two choices stand at 174 and 306, three at 144, 240 and 336.
float CardsGame::choiceX(int number) const {
    const auto n = static_cast<float>(choices(rules.mode()).size());
    const float spacing = n == 2 ? 132.f : 96.f;
    return 240 + (static_cast<float>(number - 1) - (n - 1) / 2) * spacing;
}

void CardsGame::dealCards() {
    const bool isDouble = rules.mode() == "double";
    topMenu->broadCast(isDouble ? "Red or black?" : "Hearts, clubs or spades?");

    // From the machine's feature stream: what the gamble pays replays with the seed.
    card = drawCard(rules.mode(), context.reelRandom());
    // Face and back share one spot. The face is built now but hidden, so the pick only has to swap
    // which of them is visible.
    cardFace = newCardFace(*dealGroup, card, kCardW, kCardH);
    cardFace->x = kCardX;
    cardFace->y = kCardY;
    cardFace->isVisible = false;

    cardBack = qe::newGroup(*dealGroup);
    cardBack->x = kCardX;
    cardBack->y = kCardY;
    qe::newImage(*cardBack, cardsAsset("card-back.png"), kCardW, kCardH);
    qe::Image* emblem = qe::newImage(*cardBack, settings.cardBack, kCardW - 30, kCardW - 30);
    emblem->y = -2;

    // The vector holds plain pointers for dimming and counting; the buttons themselves are placed
    // in dealGroup.
    choiceButtons.clear();
    const auto& list = choices(rules.mode());
    const float w = isDouble ? kColourW : kSuitW, h = isDouble ? kColourH : kSuitH;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        gamble::ImageButton* b =
            gamble::newImageButton(context.services.input, *dealGroup, cardsAsset(list[i].picture + ".png"),
                                   cardsAsset(list[i].picture + "-over.png"), choiceX(number), kChoiceY, w, h);
        b->id = list[i].picture;
        b->onRelease = [this, number] { choose(number); };
        choiceButtons.push_back(b);
    }
    drawHistory();
}

// Shows cards from earlier picks only: the one just dealt joins the history in choose(), so the
// row cannot give it away. With no history the row stays an empty group.
void CardsGame::drawHistory() {
    historyRow = qe::newGroup(*dealGroup);
    const auto& cards = owner_.history();
    if (cards.empty()) return;
    qe::newText(*historyRow, "Last cards", kHistoryX, 146, creator::fontPath("CenturyGothic-Bold"), 10,
                qe::Color{255, 255, 255, 220});
    // Centres the strip on kHistoryX with 26 points between cards: three cards stand at 344, 370
    // and 396.
    float cardX = kHistoryX - (static_cast<float>(cards.size()) - 1) / 2 * 26;
    for (const Card& c : cards) {
        qe::Group* small = newCardFace(*historyRow, c, kCardW, kCardH);
        small->x = cardX;
        small->y = 176;
        small->xScale = small->yScale = 0.22f;
        cardX += 26;
    }
}

// True means the number belongs to a button, even if choose() then ignores it because no pick is
// awaited. Before the deal there are no buttons, so every number gives false.
bool CardsGame::pickKey(int number) {
    if (number < 1 || number > static_cast<int>(choiceButtons.size())) return false;
    choose(number);
    return true;
}

void CardsGame::choose(int number) {
    const auto& list = choices(rules.mode());
    // Checked before anything changes, so a pick out of turn neither turns the card nor adds it to
    // the history.
    if (!isWaiting() || number < 1 || number > static_cast<int>(list.size())) return;
    beginPick();
    cardBack->isVisible = false;
    cardFace->isVisible = true;
    for (std::size_t i = 0; i < choiceButtons.size(); ++i)
        if (static_cast<int>(i) + 1 != number) choiceButtons[i]->alpha = 0.35f;
    owner_.remember(card);
    showResult(matches(list[static_cast<std::size_t>(number - 1)], card) ? gamble::Outcome::Win
                                                                         : gamble::Outcome::Loss);
}

}  // namespace game::gamble_cards
