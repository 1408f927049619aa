#include "game/core/boot/boot.h"

#include <system_error>

#include "codec/json_read.h"
#include "codec/number.h"
#include "engine/core/log.h"
#include "game/core/appinfo/app_info.h"
#include "game/core/globals.h"
#include "game/core/levels/options.h"
#include "game/core/records/save_files.h"
#include "game/core/settings/settings.h"

namespace game::boot {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

Services* g_services = nullptr;

const char* kOopsText =
    "Seems like there was an internet connection error, if this error is consistent double check your "
    "connection or try again in a few minutes.";

void alert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
           AlertAnswer answer = {}) {
    if (g_services && g_services->alert) g_services->alert(title, message, buttons, std::move(answer));
    else qe::log::warn("alert: " + title + ": " + message);
}

// Adopts a typed record into globals (worlds, las_vegas, bonusCollectTime).
void useAppInfo(const appinfo::AppInfo& info, const json& raw) {
    Globals& g = globals();
    g.appInfo = info;
    g.worlds = raw.value("worlds", json::array());
    g.las_vegas = raw.contains("Las Vegas") ? raw["Las Vegas"] : json();
    g.bonusCollectTime = info.bonusCollectTime;
    // A stored world index the record no longer has would point nowhere: start in the first.
    if (g.world < 1 || g.world > static_cast<int>(info.worlds.size())) {
        qe::log::warn("appdata: world " + std::to_string(g.world) + " is not in the app info; world 1 used");
        g.world = 1;
    }
}

void leaveSplash() {
    Globals& g = globals();
    options::buildNextLevel(g.nextLevel, g.appInfo ? g.appInfo->rubies_required : std::vector<double>{}, g.level);
    if (g_services && g_services->removeSplash) g_services->removeSplash();
    if (g_services && g_services->gotoScene) g_services->gotoScene("loading", json{{"whatToLoad", "start"}});
}

void deleteStalePackages(const appinfo::AppInfo& info) {
    if (!g_services) return;
    std::error_code ec;
    for (const auto& w : info.worlds) {
        if (w.updateWorld) fs::remove(g_services->temporary / w.zipPath(), ec);
        for (const auto& l : w.levels)
            if (l.updateSlot)
                fs::remove(g_services->temporary / ("worlds/" + w.world + "/slots/" + l.city + "/" + l.city + ".zip"), ec);
    }
}

void pushHandler(const standins::PushEvent& e) {
    if (g_services && g_services->push) g_services->push->setBadge(0);
    if (e.type == "remoteRegistration") {
        creator::network_request("addPushtoken", nullptr, json{{"pushtoken", e.token}});
    } else if (e.type == "remote" && e.custom.contains("url") && e.custom["url"].is_string()) {
        const std::string url = e.custom["url"].get<std::string>();
        alert("News!", e.alert, {"Later", "Check it out"}, [url](int index) {
            if (index == 2 && g_services && g_services->openUrl) g_services->openUrl(url);
        });
    }
}

void readRecords() {
    Globals& g = globals();
    records::setDocumentsFolder(g_services->documents);
    records::setRandom(&g.rng);
    for (const char* name : {"appdata", "appinfo"}) {
        records::MakeResult made = creator::makeAppData(name);
        auto stored = creator::readAppData(name);
        if (std::string(name) == "appdata") {
            g.appdata = playerFromJson(stored.value_or(playerDefaults()));
            if (made.outcome == records::MakeOutcome::Restored || made.outcome == records::MakeOutcome::Reset)
                alert("Saved game", recoveredMessage(made.outcome == records::MakeOutcome::Restored), {"Ok"});
        } else {
            g.appinfo = installFromJson(stored.value_or(installDefaults()));
        }
    }
}

}  // namespace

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

Services* services() { return g_services; }

void start(Services& s) {
    g_services = &s;
    Globals& g = globals();
    const settings::Settings& cfg = settings::current();
    // 1. The stand-in device has no status bar or idle timer; the badge goes to 0.
    if (s.push) s.push->setBadge(0);
    // 3. Analytics with the platform's key.
    if (s.analytics) s.analytics->init(cfg.analyticsKey(g.os), s.documents);
    // 4.
    g.imgSuff = g.isiPhone5 ? "-568h" : "";
    // 5. and 6.
    if (s.push) s.push->start(s.documents, g.rng, pushHandler);
    if (!s.launchUrl.empty() && s.openUrl) s.openUrl(s.launchUrl);
    // 7. and 8.
    if (s.showSplash) s.showSplash();
    if (s.preloadImage)
        for (const auto& image : preloadImages()) s.preloadImage(image);
    // 9. to 11.
    readRecords();
    if (g.appinfo.appInfo) {
        appinfo::ParseResult cached = appinfo::parseAppInfo(*g.appinfo.appInfo);
        if (cached.info) useAppInfo(*cached.info, *g.appinfo.appInfo);
        else qe::log::warn("appinfo: cached " + cached.error + "; the cache is not used");
    }
    g.bonusReceiveAmount = g.appdata.bonusReceiveAmount;
    g.maxBetLevel = std::min(g.appdata.maxBetLevel, options::betSteps);
    g.rubysWorth = g.appdata.rubysWorth;
    g.level = g.appdata.level;
    if (!g.appInfo || (g.appdata.world >= 1 && g.appdata.world <= static_cast<int>(g.appInfo->worlds.size())))
        g.world = g.appdata.world;
    // 12.
    g.nextLevel = NextLevel{};
    // 13. and 14.
    if (g.appdata.facebook_activated == "yes") fbLogin();
    if (s.social) s.social->publishInstall(cfg.facebookID);
    // 15.
    creator::NetworkOptions opts;
    opts.dontShowFailMsg = true;
    creator::network_request("get_app_info", creator::NetworkCallbacks{handleAppInfoAnswer, handleAppInfoAnswer},
                             json{{"os", g.os}}, opts);
}

void handleAppInfoAnswer(const creator::NetworkEvent& event) {
    if (event.phase != "ended") return;
    Globals& g = globals();
    std::optional<appinfo::AppInfo> fresh;
    json raw;
    if (event.status == 200 && !event.isError) {
        // The install record keeps the answer one level down, within the same depth limit.
        raw = codec::parseJson(event.response, codec::kMaxJsonDepth - 1);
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
        if (!g.appInfo || g.appInfo->version < fresh->version) {
            g.appinfo.appInfo = raw;
            useAppInfo(*fresh, raw);
            creator::updateAppData(g.appinfo);
            deleteStalePackages(*fresh);
        } else {
            // Keep the cached record; only the announcement follows the server (saved with the
            // next save of the install record).
            g.appInfo->alert = fresh->alert;
            if (g.appinfo.appInfo && raw.contains("alert")) (*g.appinfo.appInfo)["alert"] = raw["alert"];
        }
        g.isAlert = fresh->isAlert;
        leaveSplash();
        return;
    }
    if (g.appInfo) {
        leaveSplash();
        return;
    }
    alert("Oops!", kOopsText, {"Ok"});
}

void fbLogin(std::function<void()> callback) {
    if (!g_services || !g_services->social) {
        qe::log::warn("fbLogin: no social-network service");
        return;
    }
    g_services->social->login(settings::current().facebookID, {"publish_actions"},
                              [callback](const standins::SocialEvent& e) { socialHandler(e, callback); });
}

void socialHandler(const standins::SocialEvent& event, const std::function<void()>& callback) {
    if (event.isError) return;
    Globals& g = globals();
    if (event.type == "session") {
        if (callback) callback();
        return;
    }
    if (event.type != "dialog") return;
    if (g.fbCommand == "inviteFriends" && event.phase == "completed") {
        const auto eq = event.response.rfind('=');
        const std::string friendId = eq == std::string::npos ? "" : event.response.substr(eq + 1);
        if (!friendId.empty() && !g.appinfo.invitedFacebookFriends.count(friendId)) {
            g.appinfo.invitedFacebookFriends[friendId] = true;
            creator::updateAppData(g.appinfo);
            g.appdata.coins += 500;
            creator::updateAppData(g.appdata);
            if (g_services && g_services->dispatchEvent)
                g_services->dispatchEvent("coinsAmountUpdate",
                                          json{{"str", jsonNumber(g.appdata.coins)}, {"animate", "animate"}});
        }
    }
    g.fbCommand.clear();
}

}  // namespace game::boot
