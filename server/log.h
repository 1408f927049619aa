#pragma once
// Log lines to stderr, safe from any thread: plain text or one JSON object a line, with levels.
#include <string>
#include <string_view>

namespace server {

enum class LogLevel { Debug, Info, Warning, Error };
enum class LogFormat { Text, Json };

// Set once in main before any other thread starts; text and info until then.
void configureLog(LogFormat format, LogLevel minimum);
[[nodiscard]] LogFormat logFormat();
// Whether lines of this level are written.
[[nodiscard]] bool logs(LogLevel level);

// Writes "quellaro-server: " + line + "\n" (text) or {"time", "level", "msg"} (JSON) with a
// single write, so lines from several threads never interleave. Dropped below the minimum level.
void logLine(std::string_view line, LogLevel level = LogLevel::Info);
// Writes text (whole lines, each already formatted) with as few writes as it takes.
void writeLog(std::string_view text);

// One answered request as a whole log line, newline included: in text
// "quellaro-server: METHOD PATH COMMAND STATUS 0.08ms", in JSON an object with the same fields.
// method, path and command must already be printable(); an empty command is written as "-"
// (text) or null (JSON).
[[nodiscard]] std::string requestLogLine(std::string_view method, std::string_view path, std::string_view command,
                                         int status, double ms);

// Control characters and non-ASCII bytes of outside text as %XX, cut to maxLength, so a
// request can't forge or break log lines.
[[nodiscard]] std::string printable(std::string_view text, std::size_t maxLength = 200);

// Parses "debug", "info", "warning" (or "warn"), "error"; false for anything else.
bool parseLogLevel(std::string_view text, LogLevel& level);

}  // namespace server
