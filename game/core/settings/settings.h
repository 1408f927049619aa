#pragma once
// Build constants of the app, read from "settings.json" shipped next to the executable and
// overridable from the command line (`--server URL`, `--settings FILE`). Built-in values are the
// same as the shipped file, so a missing file still gives a working game.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game::settings {

struct Settings {
    std::string serverBaseUrl = "http://127.0.0.1:8642";
    std::string facebookID = "1583902746182305";  // social-network application id (16 digits)
    std::string appleAppID = "918273645";         // store application id (9 digits)
    int appVersion = 102;
    std::string packageId = "com.tovimark.brindova";
    // Analytics key per platform name ("Android", "iPhone OS"); other platforms have none.
    std::map<std::string, std::string> analyticsKeys = {
        {"Android", "QLR7A2K9D4M1X8C3V6B5"},
        {"iPhone OS", "QLR3P8Z1W6N4T9Y2H7J5"},
    };
    // Store page and other-apps addresses per store ("apple", "google", "amazon").
    std::map<std::string, std::string> storePageUrl = {
        {"apple", "https://apps.apple.com/app/id918273645"},
        {"google", "https://play.google.com/store/apps/details?id=com.tovimark.brindova"},
        {"amazon", "https://www.amazon.com/gp/mas/dl/android?p=com.tovimark.brindova"},
    };
    std::map<std::string, std::string> otherAppsUrl = {
        {"apple", "https://apps.apple.com/developer/id918273600"},
        {"google", "https://play.google.com/store/apps/developer?id=Tovimark"},
        {"amazon", "https://www.amazon.com/gp/mas/dl/android?p=com.tovimark.brindova&showAll=1"},
    };

    // Who draws the window: "auto", "software" or "accelerated" (`--renderer` overrides it).
    std::string renderer = "auto";

    // Downloads: a package answer larger than this is refused, and a transfer (a package or a
    // request) in which no byte moves for this long is given up before its total time-out.
    std::int64_t packageMaxBytes = 256ll << 20;
    double downloadStallSec = 30;

    // The friends the social-network sandbox offers to invite: a fixed list, so its invite
    // reward is paid at most once per friend.
    std::vector<std::string> socialFriends = {"Ana", "Ben", "Carla", "Dev", "Emil"};
    // The desktop's sandbox store: the file of its prices (relative: next to the settings file;
    // empty: its test prices), whether every purchase fails, how long it takes to answer
    // (virtual ms), and the products it knows (empty: all six).
    struct SandboxStore {
        std::filesystem::path pricesFile;
        bool failPurchases = false;
        double answerDelayMs = 0;
        std::vector<std::string> products;
    } sandboxStore;

    // `appScriptFile`: the default address of every server request.
    [[nodiscard]] std::string appScriptFile() const;
    // Analytics key for a platform, "" when the platform has none.
    [[nodiscard]] std::string analyticsKey(const std::string& os) const;
};

// Reads a settings file over the built-in values. Unknown fields are ignored; a field of the
// wrong type, or a file that isn't JSON, is logged (naming the file and field) and skipped.
[[nodiscard]] Settings loadSettings(const std::filesystem::path& file);

// Applies `--settings FILE` and `--server URL` from the command line (other arguments are
// left alone). `defaultFile` is used when no `--settings` is given.
[[nodiscard]] Settings settingsFromArgs(const std::vector<std::string>& args,
                                        const std::filesystem::path& defaultFile);

// The file name of the shipped settings, looked for next to the executable.
inline constexpr const char* fileName = "settings.json";

}  // namespace game::settings
