/*
 * Decides when to ask for a rating, from one saved text such as "f4 false 1": a prefix holding a
 * threshold, then a count. checkHasRated has countEntry either raise the count or, once it equals
 * the threshold, call for the prompt. The answer then stores "true", which ends the asking, or the
 * next prefix from afterNope.
 */
#include "game/store/rate_app.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/log.h"
#include "game/core/context/context.h"

namespace game::rateapp {

namespace {
const std::string kTrue = "true";
// The blanks are part of the saved format: prefix, this and the count join to "f4 false 1".
const std::string kFalse = " false ";

// Three characters fit the longest short prefix: "f4 false 1" gives "f4 " and then "f4", while
// "f20 false 1" gives "f20".
std::string firstThreeWithoutBlanks(const std::string& text) {
    std::string p = text.substr(0, 3);
    std::erase(p, ' ');
    return p;
}

// The last two characters as a number (a leading blank allowed); nullopt when they aren't one.
std::optional<int> lastTwoDigits(const std::string& text) {
    // "f4 false 3" ends in " 3" and gives 3, "f20 false 12" gives 12; a text ending in letters
    // gives nullopt.
    if (text.size() < 2) return std::nullopt;
    std::string tail = text.substr(text.size() - 2);
    if (tail[0] == ' ') tail.erase(0, 1);
    if (tail.empty() ||
        !std::all_of(tail.begin(), tail.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    int n = 0;
    std::from_chars(tail.data(), tail.data() + tail.size(), n);
    return n;
}
}  // namespace

// The long prefix needs its own branch, as its first three characters would give "f99". The
// threshold is the prefix without its f, so "f20" gives "20".
Prefix findPrefix(const std::string& hasRated) {
    Prefix p;
    if (hasRated.find("f4 ") != std::string::npos || hasRated.find("f20 ") != std::string::npos)
        p.prefix = firstThreeWithoutBlanks(hasRated);
    else if (hasRated.find("f9999999 ") != std::string::npos) p.prefix = "f9999999";
    else p.prefix = firstThreeWithoutBlanks(hasRated);
    p.threshold = p.prefix;
    if (!p.threshold.empty() && p.threshold[0] == 'f') p.threshold.erase(0, 1);
    return p;
}

// From "f4 false 1", three calls raise the count to 4 and the fourth finds "f4 false 4" and asks
// for the prompt. That text is returned unchanged, so an unanswered prompt is due again at the
// next call.
Entry countEntry(const std::string& hasRated) {
    if (hasRated == kTrue) return {hasRated, false};
    const Prefix p = findPrefix(hasRated);
    if (hasRated == p.prefix + kFalse + p.threshold) return {hasRated, true};
    const std::optional<int> n = lastTwoDigits(hasRated);
    const bool knownPrefix = p.prefix == "f4" || p.prefix == "f20" || p.prefix == "f9999999";
    if (!n || !knownPrefix) {
        qe::log::warn("rateapp: \"hasRated\" holds \"" + hasRated.substr(0, 40) +
                      "\", which is no count of entries; it starts again at \"f4 false 1\"");
        return {"f4 false 1", false};
    }
    return {p.prefix + kFalse + std::to_string(*n + 1), false};
}

std::string afterNope(const std::string& prefix) { return prefix == "f4" ? "f20 false 1" : "f9999999 false 1"; }

const char* promptMessage(bool isAlert) {
    return isAlert
               ? "Please help us out by rating this app on the store and receive 2000 free coins!"
               : "If you find this app helpful, please help us out by rating it on the store. It would help us a lot!";
}

void checkHasRated(Context& context, const std::function<void(const std::string& url)>& openUrl) {
    Globals& g = context.globals;
    const Entry entry = countEntry(g.appdata.hasRated);
    if (!entry.prompt) {
        // Writes the player file only when the text changed; after "true" there is nothing to
        // save.
        if (entry.hasRated != g.appdata.hasRated) {
            g.appdata.hasRated = entry.hasRated;
            context.saves.updateAppData(g.appdata);
        }
        return;
    }
    // The answer comes after this function has returned, so the lambda takes copies of the prefix
    // and the opener, and the context must still exist by then.
    const std::string prefix = findPrefix(g.appdata.hasRated).prefix;
    Context* ctx = &context;
    std::function<void(const std::string&)> open = openUrl;
    context.alerts.showAlert(
        "", promptMessage(g.isAlert), {"Rate this app", "Nope"}, [ctx, open, prefix](const creator::AlertEvent& e) {
            Globals& globals = ctx->globals;
            // If two prompts were up, the second answer must not pay the reward again or overwrite
            // "true".
            if (globals.appdata.hasRated == kTrue) return;  // answered already
            if (e.index == 1) {
                auto url = ctx->settings.storePageUrl.find(globals.appstore);
                if (url != ctx->settings.storePageUrl.end() && open) open(url->second);
                else qe::log::warn("rateapp: no store page address for \"" + globals.appstore + "\"");
                ctx->wallet.addCoins(wallet::Reason::RateReward, kRateReward);
                globals.appdata.hasRated = kTrue;
                ctx->saves.updateAppData(globals.appdata);
            } else if (e.index == 2) {
                // A declined "f4" moves on to "f20 false 1", and a declined "f20" to "f9999999
                // false 1". An index other than 1 or 2 saves nothing.
                globals.appdata.hasRated = afterNope(prefix);
                ctx->saves.updateAppData(globals.appdata);
            }
        });
}

}  // namespace game::rateapp
