/*
 * Keeps a device token in a file and passes notifications to a single handler. start must run
 * before inject, which does nothing without a handler. It stores the handler, reads or makes the
 * token, and reports it before returning. scheduleLocal just records and logs the notification.
 */
#include "game/core/standins/push.h"

#include <fstream>

#include "engine/core/log.h"
#include "game/core/records/atomic_file.h"

namespace game::standins {

namespace {

bool plausibleToken(const std::string& t) {
    // The form start writes: 64 lowercase hex digits. A shortened or uppercase token counts as
    // none and is replaced.
    if (t.size() != 64) return false;
    for (char c : t)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

void Push::start(const std::filesystem::path& folder, std::mt19937_64& rng, Handler handler) {
    handler_ = std::move(handler);
    const auto file = folder / "push_token.txt";
    token_.clear();
    {
        // The inner block closes the file before it may be written again below.
        std::ifstream in(file);
        std::string t;
        if (in && std::getline(in, t) && plausibleToken(t)) token_ = t;
    }
    if (token_.empty()) {
        static const char* hex = "0123456789abcdef";
        std::uniform_int_distribution<int> digit(0, 15);
        for (int i = 0; i < 64; ++i) token_ += hex[digit(rng)];
        if (!records::writeFileAtomic(file, token_ + "\n"))
            qe::log::warn("push: token not kept in " + file.string() + "; a new one comes next start");
    }
    if (handler_) handler_(PushEvent{"remoteRegistration", token_, "", nlohmann::json::object()});
}

void Push::inject(const std::string& alert, nlohmann::json custom) {
    // Handlers can rely on custom being an object: null, a list or text becomes an empty one.
    if (!custom.is_object()) custom = nlohmann::json::object();
    if (handler_) handler_(PushEvent{"remote", "", alert, std::move(custom)});
}

void Push::scheduleLocal(double seconds, const std::string& alert, int badge) {
    scheduled_.push_back({seconds, alert, badge});
    qe::log::info("push stand-in: local notification in " + std::to_string(static_cast<long long>(seconds)) + " s: \"" +
                  alert + "\" (badge " + std::to_string(badge) + ")");
}

}  // namespace game::standins
