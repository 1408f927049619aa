#pragma once
// One-line log messages to stderr, safe from any thread.
#include <string>
#include <string_view>

namespace server {

// Writes "quellaro-server: " + line + "\n" with a single write so lines from several
// threads never interleave.
void logLine(std::string_view line);
// Writes text (whole lines, each with its "quellaro-server: " and "\n") with as few
// writes as it takes.
void writeLog(std::string_view text);

// Control characters and non-ASCII bytes of outside text as %XX, cut to maxLength, so a
// request can't forge or break log lines.
[[nodiscard]] std::string printable(std::string_view text, std::size_t maxLength = 200);

}  // namespace server
