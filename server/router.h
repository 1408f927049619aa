#pragma once
// The game server's routes: answers a request that has been read whole. No sockets: the
// connection hands it the head and body and sends back what it returns.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/content_files.h"
#include "server/request_parser.h"
#include "server/script_handler.h"

namespace server {

inline constexpr std::string_view kPlainText = "text/plain; charset=utf-8";
inline constexpr std::string_view kScriptPath = "/slots/slotscript_102.php";
// Form bodies are refused beyond this (413), as they always were.
inline constexpr std::size_t kMaxFormBodyBytes = 8192;

// An open file descriptor, closed when the owner goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  ~UniqueFd();
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  [[nodiscard]] int get() const { return fd_; }
  int release();

 private:
  int fd_ = -1;
};

struct Reply {
  int status = 200;
  std::string contentType{kPlainText};
  std::string body;                           // the answer, or a one-line reason
  std::shared_ptr<const std::string> shared;  // served instead of body when set
  UniqueFd file;                              // served instead of body when open
  std::uint64_t fileOffset = 0;
  std::uint64_t fileLength = 0;
  std::string contentRange;  // the Content-Range value of a 206 or 416
  bool acceptRanges = false;
  bool headOnly = false;  // HEAD: the head of the answer without its body
  bool close = false;     // the connection can't carry another request after this one
  std::string command;    // for the log; empty when there is none
  bool script = false;    // the request script's answer (for the metrics' command label)
};

// The answer with status's one-line reason (400, 404, 408, 413, 414, 415, 503, ...).
[[nodiscard]] Reply refusal(int status);
// The reason phrase of the status line.
[[nodiscard]] std::string_view statusText(int status);

class OpsRoutes;

class Router {
 public:
  // ops, when given, answers GET /healthz, /readyz and /metrics.
  Router(const ContentFolder& content, const ScriptHandler& script, const OpsRoutes* ops = nullptr);

  // A refusal decided from the head alone (method, encoding), before the body is read;
  // nullopt when the body should be read and answer() called.
  [[nodiscard]] std::optional<Reply> refuseHead(const RequestHead& head) const;
  // The refusal for a request that couldn't be read.
  [[nodiscard]] static Reply refuseFault(ParseFault fault);
  [[nodiscard]] Reply answer(const RequestHead& head, std::string_view body) const;
  // Whether answering may wait on storage, so it belongs off the event loop.
  [[nodiscard]] static bool mayBlock(const RequestHead& head, std::string_view body);

 private:
  [[nodiscard]] Reply serveFile(const RequestHead& head, std::string_view folder,
                                std::string_view escapedName) const;

  const ContentFolder& content_;
  const ScriptHandler& script_;
  const OpsRoutes* ops_;
};

// The request target up to its query, still percent-encoded.
[[nodiscard]] std::string_view targetPath(std::string_view target);

}  // namespace server
