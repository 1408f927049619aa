// The drawn playing cards of `gamble_cards`: suits, ranks and the card picture.
#include "engine/display/factory.h"
#include "game/bonusgames/gamble/gamble_cards.h"

namespace game::gamble_cards {
namespace {
const qe::Color kRed{200, 20, 30, 255};
const qe::Color kBlack{20, 20, 25, 255};
}  // namespace

std::string suitSymbol(Suit suit) {
    switch (suit) {
        case Suit::Hearts: return "\u2665";
        case Suit::Diamonds: return "\u2666";
        case Suit::Clubs: return "\u2663";
        case Suit::Spades: return "\u2660";
    }
    return "?";
}

std::string rankText(int rank) {
    switch (rank) {
        case 11: return "J";
        case 12: return "Q";
        case 13: return "K";
        case 14: return "A";
        default: return std::to_string(rank);
    }
}

qe::Group* newCardFace(qe::Group& parent, const Card& card, float w, float h) {
    qe::Group* g = qe::newGroup(parent);
    qe::Rect* paper = qe::newRect(*g, -w / 2, -h / 2, w, h, qe::Color{250, 248, 240, 255});
    paper->strokeColor = {120, 110, 90, 255};
    paper->strokeWidth = 2;
    const qe::Color ink = card.isRed() ? kRed : kBlack;
    const std::string bold = gamble::systemFontBold();
    const std::string corner = rankText(card.rank) + suitSymbol(card.suit);
    qe::Text* top = qe::newText(*g, corner, 0, 0, bold, 14, ink);
    top->anchorX = top->anchorY = 0;
    top->x = -w / 2 + 5;
    top->y = -h / 2 + 4;
    qe::Text* bottom = qe::newText(*g, corner, 0, 0, bold, 14, ink);
    bottom->anchorX = bottom->anchorY = 0;
    bottom->rotation = 180;
    bottom->x = w / 2 - 5;
    bottom->y = h / 2 - 4;
    qe::newText(*g, suitSymbol(card.suit), 0, 2, bold, 46, ink);
    return g;
}

}  // namespace game::gamble_cards
