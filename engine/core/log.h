#pragma once
// One-line log messages to stderr. Tests and the smoke runs install a sink to count warnings.
#include <functional>
#include <string>
#include <string_view>

namespace qe::log {

enum class Level { Info, Warn, Error };

// Replaces the sink (nullptr restores stderr). Returns the previous one.
using Sink = std::function<void(Level, std::string_view)>;
Sink setSink(Sink sink);

void write(Level level, std::string_view message);
inline void info(std::string_view m) { write(Level::Info, m); }
inline void warn(std::string_view m) { write(Level::Warn, m); }
inline void error(std::string_view m) { write(Level::Error, m); }

// Counts warnings and errors since start (for smoke tests that fail on any warning).
[[nodiscard]] int problemCount();

}  // namespace qe::log
