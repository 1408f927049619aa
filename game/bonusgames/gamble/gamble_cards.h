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
[[nodiscard]] std::string rankText(int rank);

// One choice the player can make in a mode: the choices of "double" are red and black, those
// of "triple" hearts, clubs and spades.
struct Choice {
    std::string label;
    bool red = false;          // shown in red
    bool isColour = false;     // a colour guess (else a suit guess)
    Suit suit = Suit::Hearts;  // the suit guessed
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
    static constexpr float kCardW = 84, kCardH = 116;
    static constexpr float kCardX = 240, kCardY = 178;
    static constexpr float kChoiceY = 260;

    CardsGame(Context& context, GambleCards& owner, const std::string& mode, std::int64_t stake);
    void start();

    // The card of the current round, drawn when the round is dealt.
    Card card;
    qe::Group* cardBack = nullptr;
    qe::Group* cardFace = nullptr;
    std::vector<qe::Group*> choiceButtons;  // left to right, as choices(mode)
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

// A playing card drawn with rectangles and text, centred on its origin.
qe::Group* newCardFace(qe::Group& parent, const Card& card, float w, float h);

}  // namespace game::gamble_cards
