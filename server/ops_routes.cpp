/*
 * Answers three fixed operator paths and leaves the others to the caller by returning nullopt.
 * answer() compares the path exactly and hands two of the three to private builders, which read
 * the app-info cache and query the token store. asksDatabase() names those same two paths, so a
 * caller can ask it first and run the slow ones away from its event loop.
 */
#include "server/ops_routes.h"

#include "server/app_info_cache.h"
#include "server/metrics.h"
#include "server/router.h"
#include "server/token_store.h"

namespace server {

OpsRoutes::OpsRoutes(const AppInfoCache& appInfo, TokenStore& tokens, const Metrics& metrics)
    : appInfo_(appInfo), tokens_(tokens), metrics_(metrics) {}

// Keep in step with answer(): a path whose builder uses tokens_ but isn't named here would be
// taken for one that doesn't wait on the database.
bool OpsRoutes::asksDatabase(std::string_view path) { return path == kReadyPath || path == kMetricsPath; }

std::optional<Reply> OpsRoutes::answer(std::string_view path) const {
    if (path == kHealthPath) {
        Reply reply;
        reply.body = "ok";
        return reply;
    }
    if (path == kReadyPath) return ready();
    if (path == kMetricsPath) return metrics();
    return std::nullopt;
}

Reply OpsRoutes::ready() const {
    Reply reply;
    const bool record = appInfo_.loaded();
    // Both checks run before the branch, so that a 503 can name both failures at once.
    const bool database = tokens_.reachable();
    if (record && database) {
        reply.body = "ready";
        return reply;
    }
    reply.status = 503;
    reply.body = !record && !database ? "app info is not loaded; the database is not reachable"
                 : !record            ? "app info is not loaded"
                                      : "the database is not reachable";
    return reply;
}

Reply OpsRoutes::metrics() const {
    Reply reply;
    reply.contentType = "text/plain; version=0.0.4; charset=utf-8";
    std::string& out = reply.body;
    // This assignment replaces the whole body, so it has to come before the appended gauges.
    out = metrics_.renderRequests();
    appendMetric(out, "quellaro_app_info_loaded", "gauge", "1 while an app-info record is in service.",
                 appInfo_.loaded() ? 1 : 0);
    appendMetric(out, "quellaro_app_info_version", "gauge", "The version field of the app-info record in service.",
                 appInfo_.recordVersion());
    appendMetric(out, "quellaro_app_info_bytes", "gauge", "Size of the app-info record in service.",
                 static_cast<double>(appInfo_.recordBytes()));
    // One query serves both samples. On nullopt the token gauge is left out, as a 0 would read as
    // an empty table.
    const auto tokens = tokens_.count();
    appendMetric(out, "quellaro_database_up", "gauge", "1 when the push-token database answered this scrape.",
                 tokens ? 1 : 0);
    if (tokens) appendMetric(out, "quellaro_push_tokens", "gauge", "Push tokens stored.", static_cast<double>(*tokens));
    return reply;
}

}  // namespace server
