#include "game/bonusgames/gamble/gamble_cards.h"

#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "game/core/context/context.h"

namespace game::gamble_cards {
namespace {
const qe::Color kRed{200, 20, 30, 255};
const qe::Color kBlack{25, 25, 30, 255};
constexpr float kButtonH = 34;
}  // namespace

const std::vector<Choice>& choices(const std::string& mode) {
    static const std::vector<Choice> colours = {{"RED", true, true, Suit::Hearts}, {"BLACK", false, true, Suit::Spades}};
    static const std::vector<Choice> suits = {{suitSymbol(Suit::Hearts), true, false, Suit::Hearts},
                                              {suitSymbol(Suit::Clubs), false, false, Suit::Clubs},
                                              {suitSymbol(Suit::Spades), false, false, Suit::Spades}};
    return mode == "triple" ? suits : colours;
}

Card drawCard(const std::string& mode, std::mt19937_64& rng) {
    static const Suit all[] = {Suit::Hearts, Suit::Diamonds, Suit::Clubs, Suit::Spades};
    static const Suit three[] = {Suit::Hearts, Suit::Clubs, Suit::Spades};
    Card c;
    if (mode == "triple") {
        c.suit = three[std::uniform_int_distribution<int>(0, 2)(rng)];
    } else {
        c.suit = all[std::uniform_int_distribution<int>(0, 3)(rng)];
    }
    c.rank = std::uniform_int_distribution<int>(2, 14)(rng);
    return c;
}

bool matches(const Choice& choice, const Card& card) {
    return choice.isColour ? choice.red == card.isRed() : choice.suit == card.suit;
}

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

float CardsGame::choiceX(int number) const {
    const auto n = static_cast<float>(choices(rules.mode()).size());
    const float spacing = n == 2 ? 120.f : 90.f;
    return 240 + (static_cast<float>(number - 1) - (n - 1) / 2) * spacing;
}

void CardsGame::dealCards() {
    const bool isDouble = rules.mode() == "double";
    topMenu->broadCast(isDouble ? "Red or black?" : "Hearts, clubs or spades?");
    qe::newText(*dealGroup, isDouble ? "Guess the colour" : "Guess the suit", 240, 100, gamble::systemFontBold(), 15,
                qe::Color{255, 255, 255, 255});

    card = drawCard(rules.mode(), context.cosmeticRandom());
    cardFace = newCardFace(*dealGroup, card, kCardW, kCardH);
    cardFace->x = kCardX;
    cardFace->y = kCardY;
    cardFace->isVisible = false;

    cardBack = qe::newGroup(*dealGroup);
    cardBack->x = kCardX;
    cardBack->y = kCardY;
    qe::Rect* back = qe::newRect(*cardBack, -kCardW / 2, -kCardH / 2, kCardW, kCardH, qe::Color{30, 40, 110, 255});
    back->strokeColor = {240, 200, 80, 255};
    back->strokeWidth = 2;
    qe::newImage(*cardBack, settings.cardBack, kCardW - 12, kCardW - 12);

    choiceButtons.clear();
    const auto& list = choices(rules.mode());
    const float w = isDouble ? 104.f : 74.f;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        qe::Group* b = qe::newGroup(*dealGroup);
        b->x = choiceX(number);
        b->y = kChoiceY;
        qe::Rect* r = qe::newRect(*b, -w / 2, -kButtonH / 2, w, kButtonH, list[i].red ? kRed : kBlack);
        r->strokeColor = {240, 200, 80, 255};
        r->strokeWidth = 2;
        qe::newText(*b, list[i].label, 0, 0, gamble::systemFontBold(), list[i].isColour ? 16 : 24,
                    qe::Color{255, 255, 255, 255});
        r->addTouchListener([this, number](const qe::TouchEvent& e) {
            if (e.phase == qe::TouchPhase::Ended) choose(number);
            return true;
        });
        choiceButtons.push_back(b);
    }
    drawHistory();
}

void CardsGame::drawHistory() {
    historyRow = qe::newGroup(*dealGroup);
    const auto& cards = owner_.history();
    if (cards.empty()) return;
    qe::newText(*historyRow, "Last cards", 405, 142, gamble::systemFont(), 10, qe::Color{255, 255, 255, 220});
    float cardX = 405 - (static_cast<float>(cards.size()) - 1) / 2 * 24;
    for (const Card& c : cards) {
        qe::Group* small = newCardFace(*historyRow, c, kCardW, kCardH);
        small->x = cardX;
        small->y = 168;
        small->xScale = small->yScale = 0.25f;
        cardX += 24;
    }
}

bool CardsGame::pickKey(int number) {
    if (number < 1 || number > static_cast<int>(choiceButtons.size())) return false;
    choose(number);
    return true;
}

void CardsGame::choose(int number) {
    const auto& list = choices(rules.mode());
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
