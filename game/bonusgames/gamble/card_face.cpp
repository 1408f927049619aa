// The drawn playing cards of `gamble_cards`: suits, ranks and the card picture.
#include "engine/display/factory.h"
#include "game/bonusgames/gamble/gamble_cards.h"
#include "game/core/ui/stroke_text.h"

namespace game::gamble_cards {
namespace {
const qe::Color kRed{200, 20, 30, 255};
const qe::Color kBlack{20, 20, 25, 255};
}  // namespace

std::string suitSymbol(Suit suit) {
    switch (suit) {
        case Suit::Hearts:
            return "\u2665";
        case Suit::Diamonds:
            return "\u2666";
        case Suit::Clubs:
            return "\u2663";
        case Suit::Spades:
            return "\u2660";
    }
    return "?";
}

std::string rankText(int rank) {
    switch (rank) {
        case 11:
            return "J";
        case 12:
            return "Q";
        case 13:
            return "K";
        case 14:
            return "A";
        default:
            return std::to_string(rank);
    }
}

std::string suitName(Suit suit) {
    switch (suit) {
        case Suit::Hearts:
            return "hearts";
        case Suit::Diamonds:
            return "diamonds";
        case Suit::Clubs:
            return "clubs";
        case Suit::Spades:
            return "spades";
    }
    return "hearts";
}

std::string cardsAsset(const std::string& name) { return "gambleAssets/cards/" + name; }

qe::Group* newCardFace(qe::Group& parent, const Card& card, float w, float h) {
    qe::Group* g = qe::newGroup(parent);
    qe::newImage(*g, cardsAsset("card-front.png"), w, h);
    const qe::Color ink = card.isRed() ? kRed : kBlack;
    const std::string font = creator::fontPath("CenturyGothic-Bold");
    const std::string pip = cardsAsset("suit-" + suitName(card.suit) + ".png");
    const float unit = w / 110;  // the corners as laid out on a card 110 points wide
    // A corner: the rank over a small pip; the lower right one is the upper left turned round.
    for (const float turn : {0.f, 180.f}) {
        qe::Group* corner = qe::newGroup(*g);
        corner->rotation = turn;
        qe::newText(*corner, rankText(card.rank), -w / 2 + 16 * unit, -h / 2 + 20 * unit, font, 19 * unit, ink);
        qe::Image* small = qe::newImage(*corner, pip, 15 * unit, 15 * unit);
        small->x = -w / 2 + 16 * unit;
        small->y = -h / 2 + 38 * unit;
    }
    qe::Image* big = qe::newImage(*g, pip, 58 * unit, 58 * unit);
    big->y = 2 * unit;
    return g;
}

}  // namespace game::gamble_cards
