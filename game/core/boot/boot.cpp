/*
 * Brings the game from launch to the loading scene. start() reads the save files into the globals,
 * adopts the cached app info if it parses, and then sends "get_app_info". The answer arrives in
 * handleAppInfoAnswer, which adopts a newer record, keeps the cached one, or offers a retry when
 * there is neither; leaveSplash is the one way onward. Two similarly named globals matter
 * throughout: g.appInfo is the typed record in use, while g.appinfo is the saved install record
 * that holds the same data as JSON. The social functions at the end need only a Context.
 */
#include "game/core/boot/boot.h"

#include <system_error>
#include <utility>

#include "codec/json_read.h"
#include "codec/number.h"
#include "engine/core/log.h"
#include "game/core/appinfo/app_info.h"
#include "game/core/context/context.h"
#include "game/core/levels/options.h"
#include "game/core/records/save_files.h"

namespace game::boot {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const char* kOopsText =
    "Seems like there was an internet connection error, if this error is consistent double check your "
    "connection or try again in a few minutes.";

}  // namespace

void Boot::alert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                 AlertAnswer answer) {
    // Without an alert hook the text is only logged and `answer` is never called, so nothing may
    // count on getting a reply.
    if (services_.alert) services_.alert(title, message, buttons, std::move(answer));
    else qe::log::warn("alert: " + title + ": " + message);
}

// Adopts a typed record into globals (its worlds, "Las Vegas", bonusCollectTime).
void Boot::useAppInfo(const appinfo::AppInfo& info, const json&) {
    Globals& g = context_.globals;
    g.appInfo = info;
    g.bonusCollectTime = info.bonusCollectTime;
    // A stored world index the record no longer has would point nowhere: start in the first.
    if (g.world < 1 || g.world > static_cast<int>(info.worlds.size())) {
        qe::log::warn("appdata: world " + std::to_string(g.world) + " is not in the app info; world 1 used");
        // Later code indexes worlds with g.world - 1, so the index has to lie within 1 and the
        // number of worlds.
        g.world = 1;
    }
}

void Boot::leaveSplash() {
    Globals& g = context_.globals;
    // start() left nextLevel empty because the ruby requirements may only come with the server's
    // answer. Here the app info is settled and g.level is loaded, so it can be built before the
    // next scene starts.
    options::buildNextLevel(g.nextLevel, g.appInfo ? g.appInfo->rubies_required : std::vector<double>{}, g.level);
    if (services_.removeSplash) services_.removeSplash();
    if (services_.gotoScene) services_.gotoScene("loading", json{{"whatToLoad", "start"}});
}

// Removes only the .zip markers of worlds and cities flagged for update. For a world "W" with a
// city "C" these are worlds/W/W.zip and worlds/W/slots/C/C.zip below the temporary folder.
void Boot::deleteStalePackages(const appinfo::AppInfo& info) {
    const fs::path& temporary = context_.services.temporary;
    std::error_code ec;
    for (const auto& w : info.worlds) {
        // With the error code passed in, remove() reports failure there instead of throwing, so a
        // marker that is missing or can't be deleted doesn't stop the loop.
        if (w.updateWorld) fs::remove(temporary / w.zipPath(), ec);
        for (const auto& l : w.levels)
            if (l.updateSlot)
                fs::remove(temporary / ("worlds/" + w.world + "/slots/" + l.city + "/" + l.city + ".zip"), ec);
    }
}

void Boot::pushHandler(const standins::PushEvent& e) {
    context_.services.push.setBadge(0);
    if (e.type == "remoteRegistration") {
        // Its answer is ignored, so its failure is not the player's business: an "Oops!" for it
        // would also stand in for (and hide) start-up's own "Oops!" with its "Retry".
        creator::NetworkOptions quiet;
        quiet.dontShowFailMsg = true;
        context_.network.network_request("addPushtoken", nullptr, json{{"pushtoken", e.token}}, quiet);
    } else if (e.type == "remote" && e.custom.contains("url") && e.custom["url"].is_string()) {
        // Copied out of the event, since the player may answer the alert long after the handler
        // has returned.
        const std::string url = e.custom["url"].get<std::string>();
        alert("News!", e.alert, {"Later", "Check it out"}, [this, url](int index) {
            // Button indexes count from 1: 1 is "Later", 2 is "Check it out".
            if (index == 2 && services_.openUrl) services_.openUrl(url);
        });
    }
}

void Boot::readRecords() {
    Globals& g = context_.globals;
    // The player file comes first and the install file second; each name selects both the file and
    // the global that receives it.
    for (const char* name : {"appdata", "appinfo"}) {
        records::MakeResult made = context_.saves.makeAppData(name);
        if (std::string(name) == "appdata") {
            g.appdata = playerFromJson(made.record);
            // Other outcomes pass without a message. Only the player file is reported, as it holds
            // the progress the player would miss.
            if (made.outcome == records::MakeOutcome::Restored || made.outcome == records::MakeOutcome::Reset)
                alert("Saved game", recoveredMessage(made.outcome == records::MakeOutcome::Restored), {"Ok"});
        } else {
            g.appinfo = installFromJson(made.record);
        }
    }
}

std::string recoveredMessage(bool restored) {
    return restored ? "Your saved game could not be read, so the copy before your last save was restored. "
                      "The unreadable file was kept in the game's folder."
                    : "Your saved game could not be read, and no earlier copy was found, so the game starts anew. "
                      "The unreadable file was kept in the game's folder.";
}

const std::vector<std::string>& preloadImages() {
    static const std::vector<std::string> list = {
        "gambleAssets/oneOutOfFour/bg.jpg", "autoplaybutton.png", "autoplaybutton-over.png", "bigWin.png",
        "bonus_finished_back.png", "bonus_finished_over.png", "bonus_finished_shine.png", "broken_glass.png",
        "dollar.png", "doubleButton.png", "doubleButton-over.png", "epicWin.png", "las_vegas_logo.png",
        "las_vegas_logo-back.png", "levelup.png", "levelup-continue.png", "levelup-continue-over.png",
        "levelup-share.png", "levelup-share-over.png", "ruby.png", "scatter_finished_back.png",
        "scatter_finished_over.png", "scatter_finished_shine.png", "scatterImage.png", "spinbutton.png",
        "spinbutton-over.png", "stopbutton.png", "stopbutton-over.png", "tripleButton.png", "tripleButton-over.png"};
    return list;
}

// The order matters: the records are read before the globals are filled from them, and the cached
// app info is adopted before the request goes out, because the answer is compared with the cached
// version.
void Boot::start() {
    Services& s = services_;
    Globals& g = context_.globals;
    const settings::Settings& cfg = context_.settings;
    const fs::path& documents = context_.services.documents;
    // 1. The stand-in device has no status bar or idle timer; the badge goes to 0.
    context_.services.push.setBadge(0);
    // 3. Analytics with the platform's key.
    context_.services.analytics.init(cfg.analyticsKey(g.os), documents);
    // 4.
    g.imgSuff = g.isiPhone5 ? "-568h" : "";
    // 5. and 6.
    context_.services.push.start(documents, context_.rng, [this](const standins::PushEvent& e) { pushHandler(e); });
    // Opens the link of the notification that launched the app, before the splash is shown.
    if (!s.launchUrl.empty() && s.openUrl) s.openUrl(s.launchUrl);
    // 7. and 8.
    if (s.showSplash) s.showSplash();
    if (s.preloadImage)
        for (const auto& image : preloadImages()) s.preloadImage(image);
    // 9. to 11.
    readRecords();
    if (g.appinfo.appInfo) {
        appinfo::ParseResult cached = appinfo::parseAppInfo(*g.appinfo.appInfo);
        // A cache that fails to parse leaves g.appInfo empty, so any valid answer from the server
        // is then adopted whatever its version.
        if (cached.info) useAppInfo(*cached.info, *g.appinfo.appInfo);
        else qe::log::warn("appinfo: cached " + cached.error + "; the cache is not used");
    }
    g.bonusReceiveAmount = g.appdata.bonusReceiveAmount;
    // A saved bet level above the number of steps is lowered to the last step.
    g.maxBetLevel = std::min(g.appdata.maxBetLevel, options::betSteps);
    g.rubysWorth = g.appdata.rubysWorth;
    g.level = g.appdata.level;
    // With app info in use, a saved world outside it is ignored and g.world keeps the value
    // useAppInfo checked: with 2 worlds, a saved 3 is not taken over. Without app info the saved
    // value is taken as it is, and useAppInfo checks it when a record arrives.
    if (!g.appInfo || (g.appdata.world >= 1 && g.appdata.world <= static_cast<int>(g.appInfo->worlds.size())))
        g.world = g.appdata.world;
    // 12.
    g.nextLevel = NextLevel{};
    // 13. and 14.
    if (g.appdata.facebook_activated == "yes") fbLogin();
    context_.services.social.publishInstall(cfg.facebookID);
    // 15.
    requestAppInfo();
    // Needs app info to know what to load, so a first run with nothing cached normally skips it.
    if (g.appInfo && s.prefetchFirstScene) s.prefetchFirstScene();
}

void Boot::requestAppInfo() {
    creator::NetworkOptions opts;
    // Failure is handled by handleAppInfoAnswer, which can fall back on the cache, so the network
    // layer's own message is turned off.
    opts.dontShowFailMsg = true;
    auto answer = [this](const creator::NetworkEvent& e) { handleAppInfoAnswer(e); };
    // One handler serves both callbacks and tells success from failure by the event itself. It
    // captures `this`, so the Boot must still exist when the answer arrives.
    context_.network.network_request("get_app_info", creator::NetworkCallbacks{answer, answer},
                                     json{{"os", context_.globals.os}}, opts);
}

void Boot::handleAppInfoAnswer(const creator::NetworkEvent& event) {
    // Progress events are ignored; only the end of the request decides anything.
    if (event.phase != "ended") return;
    Globals& g = context_.globals;
    std::optional<appinfo::AppInfo> fresh;
    json raw;
    if (event.status == 200 && !event.isError) {
        // The install record keeps the answer one level down, within the same depth limit.
        raw = codec::parseJson(event.response, codec::kMaxJsonDepth - 1);
        // Bad JSON and a record that breaks its constraints both leave `fresh` empty, so they take
        // the same path as a failed request.
        if (raw.is_discarded()) {
            qe::log::warn("get_app_info: the answer is not JSON (or nests deeper than " +
                          std::to_string(codec::kMaxJsonDepth) + " levels); treated as no answer");
        } else {
            appinfo::ParseResult parsed = appinfo::parseAppInfo(raw);
            if (parsed.info) fresh = std::move(parsed.info);
            else qe::log::warn("get_app_info: " + parsed.error + "; treated as no answer");
        }
    }
    if (fresh) {
        // Only a strictly higher version replaces the cache: with version 12 cached, 13 is
        // adopted, while 12 or 11 only updates the announcement.
        if (!g.appInfo || g.appInfo->version < fresh->version) {
            // Stored before updateAppData, which writes the install record, so the new app info is
            // on disk for the next start.
            g.appinfo.appInfo = raw;
            useAppInfo(*fresh, raw);
            context_.saves.updateAppData(g.appinfo);
            deleteStalePackages(*fresh);
        } else {
            // Keep the cached record; only the announcement follows the server (saved with the
            // next save of the install record).
            g.appInfo->alert = fresh->alert;
            // The JSON copy gets the same announcement as the typed record, so the two still agree
            // when the cache is parsed at the next start.
            if (g.appinfo.appInfo && raw.contains("alert")) (*g.appinfo.appInfo)["alert"] = raw["alert"];
        }
        g.isAlert = fresh->isAlert;
        leaveSplash();
        return;
    }
    // No usable answer, but a cached record is in use: the game goes on with it without telling
    // the player.
    if (g.appInfo) {
        leaveSplash();
        return;
    }
    // Nothing is cached, so nothing else can be shown: the player may ask again.
    alert("Oops!", kOopsText, {"Retry", "Ok"}, [this](int index) {
        // "Retry" is button 1 and sends a new request, whose failure leads back to this alert.
        // "Ok" does nothing, so the splash stays.
        if (index == 1) requestAppInfo();
    });
}

// The boot:: qualifier is needed because the member of the same name hides the free function.
void Boot::fbLogin(std::function<void()> callback) { boot::fbLogin(context_, std::move(callback)); }

void Boot::socialHandler(const standins::SocialEvent& event, const std::function<void()>& callback) {
    boot::socialHandler(context_, event, callback);
}

// The answer comes through a stored lambda that refers to `context`, which must therefore outlive
// the login; `callback` is copied into it.
void fbLogin(Context& context, std::function<void()> callback) {
    context.services.social.login(context.settings.facebookID, {"publish_actions"},
                                  [&context, callback](const standins::SocialEvent& e) {
                                      socialHandler(context, e, callback);
                                  });
}

void socialHandler(Context& context, const standins::SocialEvent& event, const std::function<void()>& callback) {
    // An error ends here: no callback, no reward, and fbCommand keeps its value.
    if (event.isError) return;
    Globals& g = context.globals;
    if (event.type == "session") {
        if (callback) callback();
        return;
    }
    if (event.type != "dialog") return;
    if (g.fbCommand == "inviteFriends" && event.phase == "completed") {
        // The friend's id is whatever follows the last "=": "request=7&to=42" gives "42". With no
        // "=" or nothing after it the id is empty and no reward is paid.
        const auto eq = event.response.rfind('=');
        const std::string friendId = eq == std::string::npos ? "" : event.response.substr(eq + 1);
        if (!friendId.empty() && !g.appinfo.invitedFacebookFriends.count(friendId)) {
            // The friend is recorded and saved before the coins are added, so a run that ends in
            // between can't lead to a second payment for the same friend.
            g.appinfo.invitedFacebookFriends[friendId] = true;
            context.saves.updateAppData(g.appinfo);
            context.wallet.addCoins(wallet::Reason::InviteReward, 500);
        }
    }
    // Cleared after any dialog, completed or not, so that a later one isn't taken for an invite.
    g.fbCommand.clear();
}

}  // namespace game::boot
