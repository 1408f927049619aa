/*
 * Turns a request that has been read whole into a Reply, choosing between the script, the ops
 * routes and files under the content root. refuseHead() judges the method and encoding before the
 * body is read; answer() then picks the route by the decoded path, and serveFile() opens the file
 * and works out which bytes to send. An open file travels inside the Reply, which owns its
 * descriptor and closes it when it goes. The router holds only references and a pointer, so the
 * objects behind them must outlive it.
 */
#include "server/router.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>

#include "codec/url.h"
#include "server/ops_routes.h"

namespace server {
namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The result is a view into the caller's characters, so it is valid only as long as they are. Only
// spaces and tabs go; other white space stays.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The methods HTTP/1.1 defines; others are refused as malformed.
bool knownMethod(std::string_view method) {
  static constexpr std::array<std::string_view, 9> kMethods = {
      "GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH"};
  return std::find(kMethods.begin(), kMethods.end(), method) != kMethods.end();
}

// Routes match the decoded path, as clients may escape any character.
std::string decodedPath(std::string_view raw) {
  // With false a "+" stays a plus. Text with a malformed escape isn't refused here: it is matched
  // as it was sent.
  auto decoded = codec::urlUnescape(raw, false);
  return decoded ? std::move(*decoded) : std::string(raw);
}

bool isFormType(std::string_view contentType) {
  // Parameters such as "; charset=utf-8" are cut off before comparing. Without a semicolon npos
  // makes substr take the whole value.
  const auto semicolon = contentType.find(';');
  return equalsNoCase(trim(contentType.substr(0, semicolon)), "application/x-www-form-urlencoded");
}

std::optional<std::uint64_t> parseNumber(std::string_view text) {
  std::uint64_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that isn't a digit, so the end pointer must be checked
  // to refuse "12x". A number that doesn't fit 64 bits comes back as an error in ec.
  if (text.empty() || ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t length = 0;
};

// One range of "bytes=A-B", "bytes=A-" or "bytes=-N" against a file of size bytes.
// nullopt: no usable range header (the whole file is served); a length of 0: unsatisfiable.
std::optional<ByteRange> parseRange(std::string_view header, std::uint64_t size) {
  header = trim(header);
  if (header.substr(0, 6) != "bytes=") return std::nullopt;
  const std::string_view range = trim(header.substr(6));
  if (range.find(',') != std::string_view::npos) return std::nullopt;  // several: whole file
  const auto dash = range.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const auto first = parseNumber(trim(range.substr(0, dash)));
  const auto last = parseNumber(trim(range.substr(dash + 1)));
  if (!first && !last) return std::nullopt;
  if (!first) {  // the last N bytes
    if (*last == 0 || size == 0) return ByteRange{0, 0};
    // For a file of 2000 bytes "-500" gives first 1500 and length 500, while "-5000" is cut to
    // 2000 and gives the whole file.
    const std::uint64_t n = std::min(*last, size);
    return ByteRange{size - n, n};
  }
  // An empty file always ends here, as no first is below a size of 0, so size - 1 below can't wrap
  // round.
  if (*first >= size || (last && *last < *first)) return ByteRange{0, 0};
  // Both ends of a range are inclusive, hence the + 1 in the length. With a size of 1000,
  // "100-199" gives end 199 and length 100, and "900-5000" is cut to end 999, also length 100.
  const std::uint64_t end = last ? std::min(*last, size - 1) : size - 1;
  return ByteRange{*first, end - *first + 1};
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // Without this check a self-assignment would close the descriptor and then keep its dead number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

// Gives the descriptor up without closing it: the caller must close it from now on. The -1 left
// behind keeps the destructor from closing it too, which both move operations rely on.
int UniqueFd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

// The views point at string literals, so they stay valid however long the caller keeps them.
std::string_view statusText(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return status >= 500 ? "Server Error" : "Client Error";
  }
}

// Fills in only the status and the body. The connection stays open by default, so a caller that
// can't go on reading from it must set close itself.
Reply refusal(int status) {
  Reply reply;
  reply.status = status;
  switch (status) {
    case 400: reply.body = "bad request"; break;
    case 404: reply.body = "not found"; break;
    case 405: reply.body = "method not allowed"; break;
    case 408: reply.body = "request not received in time"; break;
    case 413: reply.body = "request body over 65536 bytes"; break;
    case 414: reply.body = "request target too long"; break;
    case 415: reply.body = "compressed request bodies are not accepted"; break;
    case 503: reply.body = "too many connections"; break;
    default: reply.body = status >= 500 ? "server error" : "request refused"; break;
  }
  return reply;
}

std::string_view targetPath(std::string_view target) {
  // The result still points into target, and a target without "?" comes back whole.
  if (const auto q = target.find('?'); q != std::string_view::npos) target = target.substr(0, q);
  return target;
}

Router::Router(const ContentFolder& content, const ScriptHandler& script, const OpsRoutes* ops)
    : content_(content), script_(script), ops_(ops) {}

std::optional<Reply> Router::refuseHead(const RequestHead& head) const {
  if (!knownMethod(head.method)) {
    Reply reply = refusal(400);
    // The body is still unread here, so the connection must close; otherwise its bytes would be
    // taken for the next request.
    reply.close = true;
    return reply;
  }
  // The game never compresses what it sends, and an inflated body would escape the body
  // limit: any coding but identity is refused before the body is read.
  if (!head.contentEncoding.empty() && !equalsNoCase(trim(head.contentEncoding), "identity")) {
    Reply reply = refusal(415);
    reply.close = true;
    return reply;
  }
  return std::nullopt;
}

Reply Router::refuseFault(ParseFault fault) {
  // Faults other than the two size limits all become 400. The connection closes, since the start
  // of a next request can't be told after one that couldn't be read.
  Reply reply = refusal(fault == ParseFault::TargetTooLong ? 414
                        : fault == ParseFault::BodyTooLarge ? 413
                                                            : 400);
  reply.close = true;
  return reply;
}

// Decides from the same decoded path as answer(), so the two must be changed together: a route
// that begins to wait on storage has to be reported here as well. The body is looked at only for a
// POST to the script path.
bool Router::mayBlock(const RequestHead& head, std::string_view body) {
  if (head.method == "GET" || head.method == "HEAD")
    return OpsRoutes::asksDatabase(decodedPath(targetPath(head.target)));
  return head.method == "POST" && decodedPath(targetPath(head.target)) == kScriptPath &&
         ScriptHandler::touchesStorage(body);
}

Reply Router::answer(const RequestHead& head, std::string_view body) const {
  const std::string_view raw = targetPath(head.target);
  const std::string path = decodedPath(raw);
  const bool isGet = head.method == "GET" || head.method == "HEAD";

  if (head.method == "POST" && path == kScriptPath) {
    // The limit is checked before the handler decodes anything. A form body of exactly 8192 bytes
    // still passes, and bodies of another content type aren't held to this limit.
    if (body.size() > kMaxFormBodyBytes && isFormType(head.contentType)) return refusal(413);
    ScriptAnswer answer = script_.handle(body);
    Reply reply;
    reply.status = answer.status;
    reply.contentType = std::move(answer.contentType);
    reply.body = std::move(answer.body);
    reply.shared = std::move(answer.shared);
    reply.command = std::move(answer.command);
    reply.script = true;
    return reply;
  }
  // The script is the one route that takes POST, so any other method but GET and HEAD ends here,
  // whatever its path.
  if (!isGet) return refusal(404);
  if (ops_) {
    // An empty result means the path isn't one of the ops routes, and the file routes are tried
    // next. The reply is moved out because the UniqueFd inside it can't be copied.
    if (auto reply = ops_->answer(path)) {
      reply->headOnly = head.method == "HEAD";
      return std::move(*reply);
    }
  }

  // Folder in the content root, and whether the name must end in ".zip".
  struct FileRoute {
    std::string_view prefix;
    std::string_view folder;
    bool zipOnly;
  };
  static constexpr FileRoute kRoutes[] = {
      {"/slots/worlds/", "worlds", true},
      {"/slots/slots/", "slots", true},
      {"/slots/alert/", "alert", false},
  };
  Reply reply = refusal(404);
  for (const FileRoute& route : kRoutes) {
    if (path.compare(0, route.prefix.size(), route.prefix) != 0) continue;
    // Matched on the decoded path; the name is taken from the raw one and decoded
    // exactly once.
    const bool underPrefix = raw.substr(0, route.prefix.size()) == route.prefix;
    // The name is cut off at the prefix's length, which is the right place only when the raw text
    // begins with that same prefix.
    const std::string_view name = underPrefix ? raw.substr(route.prefix.size()) : "";
    // More than four characters are required, so a bare ".zip" with no name before it doesn't
    // count.
    const bool zipName = name.size() > 4 && name.substr(name.size() - 4) == ".zip";
    if (underPrefix && (zipName || !route.zipOnly)) reply = serveFile(head, route.folder, name);
    // No prefix in the table begins another, so the first match settles the route and the 404 set
    // above stands if the name was refused.
    break;
  }
  if (path == "/slots/Icon.png") reply = serveFile(head, "", "Icon.png");
  // HEAD takes the same way as GET, opening the file too, so its head carries the same status,
  // length and range.
  reply.headOnly = head.method == "HEAD";
  return reply;
}

Reply Router::serveFile(const RequestHead& head, std::string_view folder,
                        std::string_view escapedName) const {
  const auto file = content_.resolve(folder, escapedName);
  if (!file) return refusal(404);
  UniqueFd fd(::open(file->c_str(), O_RDONLY | O_CLOEXEC));
  // errno must be read before another call can change it. Running out of descriptors says nothing
  // about the file and may pass, so it is answered with 503, not 404.
  if (fd.get() < 0 && (errno == EMFILE || errno == ENFILE)) {
    Reply busy = refusal(503);
    busy.body = "too many open files; try again";
    return busy;
  }
  struct stat info {};
  // The open descriptor is asked, not the path, so type and size belong to the file that will be
  // sent even if the path is replaced meanwhile. The type check matters because a directory can be
  // opened read-only as well.
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return refusal(404);
  const auto size = static_cast<std::uint64_t>(info.st_size);

  Reply reply;
  reply.contentType = contentTypeFor(*file);
  reply.acceptRanges = true;
  reply.fileLength = size;
  if (!head.range.empty()) {
    // When the header gives no usable range, the status of 200 and the full length set above stay
    // as they are.
    if (const auto range = parseRange(head.range, size)) {
      if (range->length == 0) {
        Reply refused = refusal(416);
        refused.contentRange = "bytes */" + std::to_string(size);
        return refused;
      }
      reply.status = 206;
      reply.fileOffset = range->first;
      reply.fileLength = range->length;
      // Content-Range names the last byte, not the one after it: offset 1500 and length 500 of
      // 2000 bytes give "bytes 1500-1999/2000".
      reply.contentRange = "bytes " + std::to_string(range->first) + "-" +
                           std::to_string(range->first + range->length - 1) + "/" +
                           std::to_string(size);
    }
  }
  // Until this move fd belongs to this function, so each early return above closes the file.
  reply.file = std::move(fd);
  return reply;
}

}  // namespace server
