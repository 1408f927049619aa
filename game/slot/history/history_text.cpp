/*
 * Builds the short strings a history row shows from a recorded round and its time stamp. The
 * functions keep no state, so they may be called in any order. Coin figures all go through one
 * helper, which gives them the same grouping and sign.
 */
#include "game/slot/history/history_text.h"

#include <cctype>
#include <cmath>
#include <ctime>

#include "game/core/ui/strings.h"

namespace game::slot::history_panel {
namespace {

// The sign comes off first and goes back on last, so only the digits before the point are grouped;
// a fraction is appended as it is.
std::string coins(double amount) {
    const std::string text = creator::amountText(std::abs(amount));
    const auto point = text.find('.');
    const std::string whole = creator::indentString(text.substr(0, point), ",");
    return (amount < 0 ? "-" : "") + whole + (point == std::string::npos ? "" : text.substr(point));
}

std::string upper(std::string s) {
    // toupper is undefined for negative char values, hence the cast to unsigned char.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string timeText(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (!::localtime_r(&t, &parts)) return "";
    char text[32];
    // When the text does not fit, strftime returns 0 and leaves the buffer unspecified, so it must
    // not be returned.
    if (std::strftime(text, sizeof text, "%b %d  %H:%M:%S", &parts) == 0) return "";
    return text;
}

std::string betText(const history::Round& r) {
    if (r.mode != "regular") return "FREE SPIN";
    return "BET " + coins(r.bet);
}

std::string lineWinsText(const history::Round& r) {
    if (r.lineWins.empty()) return "No line win";
    // Two wins in full; more would not fit a row, so the rest are counted with the total.
    constexpr std::size_t kShown = 2;
    std::string text;
    for (std::size_t i = 0; i < r.lineWins.size() && i < kShown; ++i) {
        const history::LineWin& w = r.lineWins[i];
        if (!text.empty()) text += "   ";
        text += "Line " + std::to_string(w.line) + ": " + std::to_string(w.count) + " x " + upper(w.symbol) + " pays " +
                coins(w.pay);
    }
    // With four wins this adds "+2 more"; the total is the whole round's, including the two
    // already shown.
    if (r.lineWins.size() > kShown)
        text += "   +" + std::to_string(r.lineWins.size() - kShown) + " more, " + coins(r.lineTotal) + " in all";
    return text;
}

std::string featureText(const history::Round& r) {
    if (r.feature == "none" || r.feature.empty()) return "";
    std::string name = r.feature;
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    std::string text = name + " won (" + std::to_string(r.featureAmount) + " symbols)";
    // The test is whether a payout has been set, so a feature that paid nothing still reads "paid
    // 0".
    if (r.featureWin) text += ", paid " + coins(*r.featureWin);
    return text;
}

std::string coinsText(const history::Round& r) { return "Coins " + coins(r.coinsBefore) + " > " + coins(r.coinsAfter); }

std::string netText(const history::Round& r) {
    const double net = r.coinsAfter - r.coinsBefore;
    // Differences below half a hundredth are rounding remains of the subtraction and count as no
    // change.
    if (std::abs(net) < 0.005) return "0";
    return (net > 0 ? "+" : "") + coins(net);
}

}  // namespace game::slot::history_panel
