#include "server/http_server.h"

#include <httplib.h>

#include <chrono>
#include <fstream>

#include "server/log.h"

namespace server {
namespace {

using Clock = std::chrono::steady_clock;

// The handler's thread also runs the logger, so the request's start and command travel
// between them here.
thread_local Clock::time_point tRequestStart;
thread_local std::string tCommand;

constexpr std::string_view kScriptPath = "/slots/slotscript_102.php";
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr int kListenBacklog = 1024;

// The request target up to its query, still percent-encoded.
std::string_view rawPath(const httplib::Request& req) {
  std::string_view target = req.target;
  if (const auto q = target.find('?'); q != std::string_view::npos) target = target.substr(0, q);
  return target;
}

const char* reasonFor(int status) {
  switch (status) {
    case 400: return "bad request";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 413: return "request body over 65536 bytes";
    case 414: return "request target too long";
    default: return status >= 500 ? "server error" : "request refused";
  }
}

void serveFile(const std::filesystem::path& file, httplib::Response& res) {
  auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (!*in || ec) {
    res.status = 404;
    res.set_content("not found", "text/plain; charset=utf-8");
    return;
  }
  // Streamed in chunks: packages are never held whole in memory per request.
  res.set_content_provider(
      static_cast<std::size_t>(size), contentTypeFor(file),
      [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        std::vector<char> buffer(std::min(length, kChunkBytes));
        in->clear();
        in->seekg(static_cast<std::streamoff>(offset));
        in->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = in->gcount();
        if (got <= 0) return false;
        return sink.write(buffer.data(), static_cast<std::size_t>(got));
      });
}

}  // namespace

HttpServer::HttpServer(const ContentFolder& content, const ScriptHandler& script, int threads)
    : content_(content), script_(script), http_(std::make_unique<httplib::Server>()) {
  const auto n = static_cast<std::size_t>(threads);
  http_->new_task_queue = [n] { return new httplib::ThreadPool(n); };
  http_->set_payload_max_length(kMaxBodyBytes);
  http_->set_keep_alive_max_count(100000);
  // An idle keep-alive connection holds a worker (and delays shutdown) this long.
  http_->set_keep_alive_timeout(2);
  http_->set_read_timeout(5);
  http_->set_write_timeout(5);
  http_->set_tcp_nodelay(true);
  // SO_REUSEADDR only: the library's default adds SO_REUSEPORT, which would let a second
  // instance silently share a port that is already taken.
  http_->set_socket_options([this](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listenSocket_ = sock;
  });

  http_->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    tRequestStart = Clock::now();
    tCommand.clear();
    return httplib::Server::HandlerResponse::Unhandled;
  });
  http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty())
      res.set_content(reasonFor(res.status), "text/plain; charset=utf-8");
  });
  http_->set_logger([](const httplib::Request& req, const httplib::Response& res) {
    const double ms =
        tRequestStart == Clock::time_point{}
            ? 0.0
            : std::chrono::duration<double, std::milli>(Clock::now() - tRequestStart).count();
    // Hundredths of a millisecond, without the cost of printf's floating point.
    const auto hundredths = static_cast<long long>(ms * 100 + 0.5);
    const long long fraction = hundredths % 100;
    const std::string time = std::to_string(hundredths / 100) + (fraction < 10 ? ".0" : ".") +
                             std::to_string(fraction) + "ms";
    logLine(printable(req.method, 16) + " " + printable(rawPath(req)) + " " +
            (tCommand.empty() ? std::string("-") : printable(tCommand, 64)) + " " +
            std::to_string(res.status) + " " + time);
    tRequestStart = {};
    tCommand.clear();
  });
  addRoutes();
}

HttpServer::~HttpServer() = default;

void HttpServer::addRoutes() {
  http_->Post(std::string(kScriptPath), [this](const httplib::Request& req, httplib::Response& res) {
    ScriptAnswer answer = script_.handle(req.body);
    tCommand = answer.command;
    res.status = answer.status;
    if (answer.shared) {
      auto record = std::move(answer.shared);
      const std::size_t size = record->size();
      res.set_content_provider(size, answer.contentType,
                               [record](std::size_t offset, std::size_t length,
                                        httplib::DataSink& sink) {
                                 return sink.write(record->data() + offset, length);
                               });
    } else {
      res.set_content(std::move(answer.body), answer.contentType);
    }
  });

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
  for (const FileRoute& route : kRoutes) {
    http_->Get(std::string(route.prefix) + ".*",
               [this, route](const httplib::Request& req, httplib::Response& res) {
                 const std::string_view path = rawPath(req);
                 // Matched on the decoded path; the name is taken from the raw one and
                 // decoded exactly once.
                 const bool underPrefix = path.substr(0, route.prefix.size()) == route.prefix;
                 const std::string_view name = underPrefix ? path.substr(route.prefix.size()) : "";
                 const bool zipName = name.size() > 4 && name.substr(name.size() - 4) == ".zip";
                 const auto file = underPrefix && (zipName || !route.zipOnly)
                                       ? content_.resolve(route.folder, name)
                                       : std::nullopt;
                 if (!file) {
                   res.status = 404;
                   res.set_content("not found", "text/plain; charset=utf-8");
                   return;
                 }
                 serveFile(*file, res);
               });
  }
  http_->Get("/slots/Icon.png", [this](const httplib::Request&, httplib::Response& res) {
    const auto file = content_.resolve("", "Icon.png");
    if (!file) {
      res.status = 404;
      res.set_content("not found", "text/plain; charset=utf-8");
      return;
    }
    serveFile(*file, res);
  });
}

int HttpServer::bind(const std::string& host, int port) {
  const int bound = port == 0 ? http_->bind_to_any_port(host)
                              : (http_->bind_to_port(host, port) ? port : -1);
  // The library listens with a backlog of 5; when many clients connect at once the
  // handshakes beyond it stall for retransmission time-outs (hundreds of ms). Listening
  // again on the bound socket raises the backlog.
  if (bound > 0 && listenSocket_ >= 0) ::listen(listenSocket_, kListenBacklog);
  return bound;
}

bool HttpServer::run() { return http_->listen_after_bind(); }

void HttpServer::stop() { http_->stop(); }

bool HttpServer::running() const { return http_->is_running(); }

}  // namespace server
