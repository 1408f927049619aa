#pragma once
// `gamble_cards`: the gamble of machines whose gambleKind is "cards". One card lies face down;
// the player guesses its colour (mode "double": red or black, wins 1 in 2, doubles the stake) or
// its suit out of three (mode "triple": hearts, clubs or spades, wins 1 in 3, triples it). Five
// rounds at most, take-win at any time, the mode can be switched between rounds; the end comes
// as "finishedGambleGlobal" {winAmount, oldWinAmount, won}, after setMode has returned.
//
// The module is made once, on first use, and reused for every later gamble of this kind; it
// keeps the last cards drawn, which every game shows.
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "game/bonusgames/gamble/gamble_overlay.h"

namespace game::gamble_cards {

enum class Suit { Hearts, Diamonds, Clubs, Spades };

struct Card {
    Suit suit = Suit::Hearts;
    int rank = 2;  // 2 .. 14 (ace)
    [[nodiscard]] bool isRed() const { return suit == Suit::Hearts || suit == Suit::Diamonds; }
    bool operator==(const Card&) const = default;
};

// "♥" ...; "J", "Q", "K", "A" or the number.
[[nodiscard]] std::string suitSymbol(Suit suit);
// "hearts", "diamonds", "clubs", "spades": the names of the suits' pictures.
[[nodiscard]] std::string suitName(Suit suit);
[[nodiscard]] std::string rankText(int rank);

// One choice the player can make in a mode: the choices of "double" are red and black, those
// of "triple" hearts, clubs and spades.
struct Choice {
    std::string label;
    bool red = false;  // shown in red
    bool isColour = false;  // a colour guess (else a suit guess)
    Suit suit = Suit::Hearts;  // the suit guessed
    std::string picture;  // the button's picture below gambleAssets/cards/, without ".png"
};
[[nodiscard]] const std::vector<Choice>& choices(const std::string& mode);
// A card of the mode: any of the four suits in "double", hearts, clubs or spades in "triple".
[[nodiscard]] Card drawCard(const std::string& mode, std::mt19937_64& rng);
[[nodiscard]] bool matches(const Choice& choice, const Card& card);

class CardsGame;

class GambleCards {
public:
    static constexpr std::size_t kHistory = 5;

    // Puts a new game on top of the stage and returns it (the overlay to fade in); nullptr
    // without a stage.
    qe::Group* setMode(Context& context, const std::string& mode, std::int64_t stake);

    // The cards of the last rounds, the newest last.
    [[nodiscard]] const std::deque<Card>& history() const { return history_; }
    void remember(const Card& card);
    void forget() { history_.clear(); }  // tests

private:
    std::deque<Card> history_;
};

// The one module value.
GambleCards& module(Context& context);

class CardsGame : public gamble::GambleOverlay {
public:
    // The card lies big in the middle, the guesses in a row under it.
    static constexpr float kCardW = 110, kCardH = 152;
    static constexpr float kCardX = 240, kCardY = 152;
    static constexpr float kChoiceY = 262;
    static constexpr float kColourW = 116, kColourH = 46;  // the red and black buttons
    static constexpr float kSuitW = 80, kSuitH = 56;  // the suit buttons

    CardsGame(Context& context, GambleCards& owner, const std::string& mode, std::int64_t stake);
    void start();

    // The card of the current round, drawn when the round is dealt.
    Card card;
    qe::Group* cardBack = nullptr;
    qe::Group* cardFace = nullptr;
    std::vector<gamble::ImageButton*> choiceButtons;  // left to right, as choices(mode)
    qe::Group* historyRow = nullptr;

    // The player's guess (1-based as the buttons and keys); once per round.
    void choose(int number);
    // Where the button of choice `number` (from 1) lies.
    [[nodiscard]] float choiceX(int number) const;

protected:
    void dealCards() override;
    bool pickKey(int number) override;

private:
    void drawHistory();
    GambleCards& owner_;
};

// A playing card w x h points, centred on its origin: the card's paper, its rank and pip in two
// corners and a large pip in the middle.
qe::Group* newCardFace(qe::Group& parent, const Card& card, float w, float h);
// The app's own pictures of this game.
[[nodiscard]] std::string cardsAsset(const std::string& name);

}  // namespace game::gamble_cards
