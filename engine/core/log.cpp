/*
 * Passes each message to the installed sink, or to stderr without one, under a mutex that keeps
 * messages whole and the sink from changing midway; the problem count is atomic and needs no lock.
 */
#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace qe::log {
namespace {
std::mutex g_mutex;
Sink g_sink;
std::atomic<int> g_problems{0};
}  // namespace

Sink setSink(Sink sink) {
    std::lock_guard lock(g_mutex);
    std::swap(g_sink, sink);
    return sink;
}

void write(Level level, std::string_view message) {
    if (level != Level::Info) ++g_problems;
    std::lock_guard lock(g_mutex);
    if (g_sink) {
        // Runs with g_mutex held, so a sink must not log or call setSink() itself.
        g_sink(level, message);
        return;
    }
    const char* tag = level == Level::Info ? "info" : level == Level::Warn ? "warning" : "error";
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(message.size()), message.data());
}

int problemCount() { return g_problems.load(); }

}  // namespace qe::log
