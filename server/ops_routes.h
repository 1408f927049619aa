#pragma once
// The operator's routes: GET /healthz (the process answers), GET /readyz (a record is loaded
// and the database answers) and GET /metrics (the Prometheus text format).
#include <optional>
#include <string_view>

namespace server {

class AppInfoCache;
class Metrics;
class TokenStore;
struct Reply;

inline constexpr std::string_view kHealthPath = "/healthz";
inline constexpr std::string_view kReadyPath = "/readyz";
inline constexpr std::string_view kMetricsPath = "/metrics";

class OpsRoutes {
public:
    OpsRoutes(const AppInfoCache& appInfo, TokenStore& tokens, const Metrics& metrics);

    // The answer for one of the three paths (decoded), nullopt for any other.
    [[nodiscard]] std::optional<Reply> answer(std::string_view path) const;
    // Whether answering path asks the database (and so belongs off the event loop).
    [[nodiscard]] static bool asksDatabase(std::string_view path);

private:
    [[nodiscard]] Reply ready() const;
    [[nodiscard]] Reply metrics() const;

    const AppInfoCache& appInfo_;
    TokenStore& tokens_;
    const Metrics& metrics_;
};

}  // namespace server
