/*
 * Counts answered requests and finished downloads in per-shard atomic counters and renders their
 * totals in the Prometheus text format. addRequest and addDownload update one shard;
 * renderRequests adds up the shards anew on every call. It takes no lock, so counts made while it
 * runs may show in one metric and not yet in another.
 */
#include "server/metrics.h"

#include <cmath>
#include <cstdio>

namespace server {
namespace {

// The first label stands for requests that aren't script calls and the last for unlisted commands;
// the loop skips both. Unknown command text therefore can't create new label values.
std::size_t commandIndex(bool isScript, std::string_view command) {
    if (!isScript) return 0;
    for (std::size_t i = 1; i + 1 < kCommandLabels.size(); ++i)
        if (kCommandLabels[i] == command) return i;
    return kCommandLabels.size() - 1;
}

void appendHead(std::string& out, std::string_view name, std::string_view type, std::string_view help) {
    out += "# HELP ";
    out += name;
    out += ' ';
    out += help;
    out += "\n# TYPE ";
    out += name;
    out += ' ';
    out += type;
    out += '\n';
}

}  // namespace

void RequestShard::addRequest(bool isScript, std::string_view command, int status, double seconds) {
    const int slot = status - kFirstStatus;
    // A status outside the table is left out of the per-status counts but still enters the
    // histogram below, so the two totals can differ.
    if (slot >= 0 && slot < kStatuses) bump(requests_[commandIndex(isScript, command)][static_cast<std::size_t>(slot)]);
    // Finds the first bound not below seconds, so a time equal to a bound belongs to it, as "le"
    // requires. Times above every bound land in the extra last slot.
    std::size_t bucket = 0;
    while (bucket < kLatencyBuckets.size() && seconds > kLatencyBuckets[bucket]) ++bucket;
    bump(buckets_[bucket]);
    // Clamped because converting a negative double to an unsigned integer is undefined; 0.25 s
    // adds 250000000.
    bump(latencyNanos_, static_cast<std::uint64_t>(std::max(0.0, seconds) * 1e9));
}

void RequestShard::addDownload(std::uint64_t bytes) {
    bump(downloads_);
    bump(downloadBytes_, bytes);
}

Metrics::Metrics(int shards) {
    // Shards hold atomics, which can't be copied or moved, so the vector stores pointers. There is
    // at least one shard, matching HttpServer's minimum of one loop.
    for (int i = 0; i < std::max(1, shards); ++i) shards_.push_back(std::make_unique<RequestShard>());
}

std::string metricValue(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    // Whole numbers print in full, since %.9g would turn 12345678901 into 1.23456789e+10. The
    // bound keeps the cast within long long.
    if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

void appendMetric(std::string& out, std::string_view name, std::string_view type, std::string_view help, double value) {
    appendHead(out, name, type, help);
    out += name;
    out += ' ';
    out += metricValue(value);
    out += '\n';
}

std::string Metrics::renderRequests() const {
    // member returns a reference to the counter wanted from a shard; the lambdas spell out that
    // return type because a deduced one would try to copy the atomic.
    auto sum = [this](auto member) {
        std::uint64_t total = 0;
        for (const auto& shard : shards_) total += member(*shard).load(std::memory_order_relaxed);
        return total;
    };
    std::string out;
    appendHead(out, "quellaro_requests_total", "counter", "Requests answered, by script command and status.");
    for (std::size_t c = 0; c < kCommandLabels.size(); ++c) {
        for (std::size_t s = 0; s < RequestShard::kStatuses; ++s) {
            const std::uint64_t n = sum([c, s](const RequestShard& shard) -> const std::atomic<std::uint64_t>& {
                return shard.requests_[c][s];
            });
            // A label pair appears only once it has been counted, which keeps the full
            // command-by-status table out of the output.
            if (n == 0) continue;
            out += "quellaro_requests_total{command=\"";
            out += kCommandLabels[c];
            out += "\",status=\"";
            out += std::to_string(static_cast<int>(s) + RequestShard::kFirstStatus);
            out += "\"} ";
            out += std::to_string(n);
            out += '\n';
        }
    }

    appendHead(out, "quellaro_request_duration_seconds", "histogram",
               "Time from a request read whole to its answer sent.");
    std::uint64_t cumulative = 0;
    for (std::size_t b = 0; b <= kLatencyBuckets.size(); ++b) {
        // Each request sits in a single slot, but the format wants running totals: slots of 3, 2
        // and 1 are written as 3, 5 and 6.
        cumulative +=
            sum([b](const RequestShard& shard) -> const std::atomic<std::uint64_t>& { return shard.buckets_[b]; });
        out += "quellaro_request_duration_seconds_bucket{le=\"";
        out += b < kLatencyBuckets.size() ? metricValue(kLatencyBuckets[b]) : "+Inf";
        out += "\"} ";
        out += std::to_string(cumulative);
        out += '\n';
    }
    const double seconds = static_cast<double>(sum([](const RequestShard& shard) -> const std::atomic<std::uint64_t>& {
                               return shard.latencyNanos_;
                           })) /
                           1e9;
    out += "quellaro_request_duration_seconds_sum " + metricValue(seconds) + "\n";
    // Reuses the running total, so the count equals the +Inf bucket even if requests arrive during
    // rendering.
    out += "quellaro_request_duration_seconds_count " + std::to_string(cumulative) + "\n";

    appendMetric(out, "quellaro_downloads_total", "counter", "Content files sent to their end.",
                 static_cast<double>(sum(
                     [](const RequestShard& shard) -> const std::atomic<std::uint64_t>& { return shard.downloads_; })));
    appendMetric(out, "quellaro_download_bytes_total", "counter", "Bytes of content files sent.",
                 static_cast<double>(sum([](const RequestShard& shard) -> const std::atomic<std::uint64_t>& {
                     return shard.downloadBytes_;
                 })));
    return out;
}

}  // namespace server
