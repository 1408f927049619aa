#pragma once
// `rateapp`: the prompt asking the player, at most twice, to rate the game. `hasRated` of the
// player record counts the lobby and machine entries ("f4 false N", "f20 false N",
// "f9999999 false N") or is "true" once the player chose to rate. The prompt shows when the
// count reaches the prefix's number; "Rate this app" opens the store page and pays 2000 coins,
// "Nope" moves on to the next prefix.
#include <functional>
#include <string>

namespace game {
class Context;
}

namespace game::rateapp {

inline constexpr double kRateReward = 2000;

// The prefix P ("f4", "f20", "f9999999", ...) and its threshold T ("4", ...) of a text.
struct Prefix {
    std::string prefix;
    std::string threshold;
};
[[nodiscard]] Prefix findPrefix(const std::string& hasRated);

// What one entry does: the text afterwards, and whether the prompt shows (the count then stays).
struct Entry {
    std::string hasRated;
    bool prompt = false;
};
[[nodiscard]] Entry countEntry(const std::string& hasRated);
// The text after "Nope" under prefix `prefix`.
[[nodiscard]] std::string afterNope(const std::string& prefix);

// The two messages of the prompt (`isAlert` true: the one that promises coins).
[[nodiscard]] const char* promptMessage(bool isAlert);

// `checkHasRated`: counts this entry, saves, and shows the prompt when it is due. `openUrl`
// opens the store page.
void checkHasRated(Context& context, const std::function<void(const std::string& url)>& openUrl);

}  // namespace game::rateapp
