#pragma once
// Request counters for /metrics: one shard per event loop, written only by its thread (no lock,
// no shared cache line on the hot path), summed when the page is read.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// Upper bounds of the latency histogram's buckets, in seconds (+Inf follows).
inline constexpr std::array<double, 14> kLatencyBuckets = {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01,
                                                           0.025,  0.05,    0.1,    0.25,  0.5,    1,     2.5};

// The command label: the script's three commands, "other" for any other name a client sent
// (so that clients can't invent label values), "none" for requests that aren't the script's.
inline constexpr std::array<std::string_view, 5> kCommandLabels = {"none", "get_app_info", "getBonusChestTime",
                                                                   "addPushtoken", "other"};

class RequestShard {
public:
    // A request answered (or refused) with status after seconds; isScript: it was the request
    // script's, command its command name (empty when unreadable).
    void addRequest(bool isScript, std::string_view command, int status, double seconds);
    // A file answer sent to its end.
    void addDownload(std::uint64_t bytes);

private:
    friend class Metrics;
    static constexpr int kFirstStatus = 100;
    static constexpr int kStatuses = 500;  // 100 to 599
    // Only the owning loop's thread adds; readers on other threads see every count eventually.
    static void bump(std::atomic<std::uint64_t>& counter, std::uint64_t by = 1) {
        counter.store(counter.load(std::memory_order_relaxed) + by, std::memory_order_relaxed);
    }

    std::array<std::array<std::atomic<std::uint64_t>, kStatuses>, kCommandLabels.size()> requests_{};
    std::array<std::atomic<std::uint64_t>, kLatencyBuckets.size() + 1> buckets_{};  // not cumulative
    std::atomic<std::uint64_t> latencyNanos_{0};
    std::atomic<std::uint64_t> downloads_{0};
    std::atomic<std::uint64_t> downloadBytes_{0};
};

class Metrics {
public:
    explicit Metrics(int shards);

    [[nodiscard]] RequestShard& shard(int index) { return *shards_[static_cast<std::size_t>(index)]; }

    // The request counters, latency histogram and downloads in the Prometheus text format.
    [[nodiscard]] std::string renderRequests() const;

private:
    std::vector<std::unique_ptr<RequestShard>> shards_;
};

// Appends one "# HELP", "# TYPE" and sample line for a metric without labels.
void appendMetric(std::string& out, std::string_view name, std::string_view type, std::string_view help, double value);
// A sample value as the text format writes it (integers without a fraction).
[[nodiscard]] std::string metricValue(double value);

}  // namespace server
