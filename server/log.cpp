/*
 * Builds each log line as one complete string, in text or JSON, and sends it to stderr with
 * write(2). logLine does the whole job: it checks the level, formats and calls writeLog.
 * requestLogLine only formats; checking the level and writing are left to its caller. Format and
 * minimum level are plain globals without a lock, which is why configureLog must run before other
 * threads log.
 */
#include "server/log.h"

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <string>

#include <nlohmann/json.hpp>

namespace server {
namespace {

LogFormat gFormat = LogFormat::Text;
LogLevel gMinimum = LogLevel::Info;

constexpr std::string_view kPrefix = "quellaro-server: ";

std::string_view levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new level lacks a name.
    return "info";
}

// The wall clock in UTC as 2026-12-25T03:04:05.678Z.
void appendTime(std::string& out) {
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    // gmtime_r fills the caller's own struct, whereas gmtime returns shared storage that threads
    // would overwrite for each other.
    gmtime_r(&seconds, &parts);
    char text[32];
    const int n =
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                      parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(ms % 1000));
    out.append(text, static_cast<std::size_t>(n));
}

// {"time":"...","level":"..."  — the caller adds its fields and the closing brace.
void openJsonLine(std::string& out, LogLevel level) {
    out += R"({"time":")";
    appendTime(out);
    out += R"(","level":")";
    out += levelName(level);
    out += '"';
}

// Printable text needs only quotes and backslashes escaped.
void appendJsonPrintable(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        // printable() leaves quotes and backslashes alone but has already turned control bytes
        // into %XX, so these two are all that could still break the JSON string.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

std::string formatMs(double ms) {
    // Hundredths of a millisecond, without the cost of printf's floating point.
    const auto hundredths = static_cast<long long>(ms * 100 + 0.5);
    // A one-digit remainder needs a zero in front: 0.08 ms becomes 8 hundredths and prints as
    // "0.08", where plain joining would give "0.8". ms must not be negative.
    const long long fraction = hundredths % 100;
    return std::to_string(hundredths / 100) + (fraction < 10 ? ".0" : ".") + std::to_string(fraction);
}

}  // namespace

void configureLog(LogFormat format, LogLevel minimum) {
    gFormat = format;
    gMinimum = minimum;
}

LogFormat logFormat() { return gFormat; }

// Relies on LogLevel listing its values from least to most severe.
bool logs(LogLevel level) { return static_cast<int>(level) >= static_cast<int>(gMinimum); }

void logLine(std::string_view line, LogLevel level) {
    if (!logs(level)) return;
    std::string out;
    if (gFormat == LogFormat::Json) {
        openJsonLine(out, level);
        out += R"(,"msg":)";
        // dump adds the quotes and escapes newlines, so the record stays on one line. Invalid
        // UTF-8 is replaced; the default handler would throw from inside logging.
        out += nlohmann::json(std::string(line)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        out += "}\n";
    } else {
        out = kPrefix;
        out += line;
        out += '\n';
    }
    writeLog(out);
}

void writeLog(std::string_view text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write may take only part of the text, so the loop goes on from where it stopped. On an
        // error the rest is dropped, not retried.
        const ssize_t n = ::write(STDERR_FILENO, data, left);
        if (n <= 0) return;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

std::string requestLogLine(std::string_view method, std::string_view path, std::string_view command, int status,
                           double ms) {
    std::string out;
    if (gFormat == LogFormat::Json) {
        openJsonLine(out, LogLevel::Info);
        out += R"(,"method":)";
        appendJsonPrintable(out, method);
        out += R"(,"path":)";
        appendJsonPrintable(out, path);
        out += R"(,"command":)";
        if (command.empty()) {
            out += "null";
        } else {
            appendJsonPrintable(out, command);
        }
        out += R"(,"status":)";
        out += std::to_string(status);
        out += R"(,"ms":)";
        out += formatMs(ms);
        out += "}\n";
        return out;
    }
    out = kPrefix;
    out += method;
    out += ' ';
    out += path;
    out += ' ';
    out += command.empty() ? std::string_view("-") : command;
    out += ' ';
    out += std::to_string(status);
    out += ' ';
    out += formatMs(ms);
    out += "ms\n";
    return out;
}

std::string printable(std::string_view text, std::size_t maxLength) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // Tested against the output before each input byte, so an escape is never split and text
        // that just fits gets no dots. The result can exceed maxLength: at 199 of 200 an escape
        // makes 202, then the dots 205.
        if (out.size() >= maxLength) {
            out += "...";
            break;
        }
        // Where char is signed, a byte such as 0xE9 would be negative and index kHex out of
        // bounds.
        const auto c = static_cast<unsigned char>(ch);
        // Space is escaped too, which keeps the space-separated fields of a text line apart; '%'
        // becomes %25, so a literal one can't pass for an escape.
        if (c < 0x21 || c > 0x7E || c == '%') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// Matches lower case only, and leaves level untouched when it returns false.
bool parseLogLevel(std::string_view text, LogLevel& level) {
    if (text == "debug") {
        level = LogLevel::Debug;
    } else if (text == "info") {
        level = LogLevel::Info;
    } else if (text == "warning" || text == "warn") {
        level = LogLevel::Warning;
    } else if (text == "error") {
        level = LogLevel::Error;
    } else {
        return false;
    }
    return true;
}

}  // namespace server
