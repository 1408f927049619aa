#include "server/http_connection.h"

#include <sys/sendfile.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <array>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "server/log.h"
#include "server/metrics.h"

namespace server {
namespace asio = boost::asio;
using boost::system::error_code;

namespace {

constexpr std::size_t kReadBytes = 4096;
// Answers go out in pieces of this size, so that one large answer doesn't hold up the
// other connections of its loop and a stalled client is noticed between pieces.
constexpr std::size_t kChunkBytes = 256 * 1024;
constexpr std::size_t kFileChunkBytes = 256 * 1024;
// A closing connection reads (and drops) at most this much of what the client still
// sends, so that the answer isn't lost to a reset, for at most this long.
constexpr std::size_t kLingerBytes = 256 * 1024;
constexpr auto kLingerTime = std::chrono::milliseconds(1000);

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Best effort, never waiting: for the few bytes of an interim or parting answer.
void sendNow(int fd, std::string_view bytes) {
  (void)::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

}  // namespace

Connection::Connection(EventLoop& loop, asio::ip::tcp::socket socket, Clock::time_point acceptedAt)
    : loop_(loop), shared_(loop.shared()), socket_(std::move(socket)), acceptedAt_(acceptedAt) {}

Connection::~Connection() {
  loop_.markBusy(*this);
  shared_.open.fetch_sub(1, std::memory_order_relaxed);
}

void Connection::start() {
  loop_.add(*this);
  if (loop_.stopping()) {
    close();
    return;
  }
  error_code ec;
  socket_.set_option(asio::ip::tcp::no_delay(true), ec);
  socket_.native_non_blocking(true, ec);
  goIdle(Clock::now());
  readMore();
}

void Connection::goIdle(Clock::time_point now) {
  phase_ = Phase::Idle;
  // The first request's head is due from the moment of connecting.
  deadline = served_ ? now + std::chrono::milliseconds(shared_.limits.keepAliveTimeoutMs)
                     : acceptedAt_ + std::chrono::milliseconds(shared_.limits.headerTimeoutMs);
  loop_.markIdle(*this);
}

void Connection::readMore() {
  socket_.async_read_some(buffer_.prepare(kReadBytes),
                          [self = shared_from_this()](const error_code& ec, std::size_t n) {
                            self->onRead(ec, n);
                          });
}

void Connection::onRead(const error_code& ec, std::size_t n) {
  if (phase_ == Phase::Closed) return;
  if (ec) {
    // The client went away (mid-request too): nothing to answer.
    close();
    return;
  }
  buffer_.commit(n);
  parseBuffered();
}

void Connection::parseBuffered() {
  while (true) {
    const auto data = buffer_.data();
    const std::string_view bytes(static_cast<const char*>(data.data()), data.size());
    if (bytes.empty() && !parser_) {
      readMore();
      return;
    }
    const auto now = Clock::now();
    if (phase_ == Phase::Idle) {
      // The first byte of a request: its head is due within the head time-out.
      loop_.markBusy(*this);
      phase_ = Phase::Head;
      deadline = (served_ ? now : acceptedAt_) +
                 std::chrono::milliseconds(shared_.limits.headerTimeoutMs);
    }
    if (!parser_) {
      parser_.emplace(head_, body_);
      headChecked_ = false;
    }
    buffer_.consume(parser_->feed(bytes));
    if (parser_->fault() != ParseFault::None) {
      answer(Router::refuseFault(parser_->fault()));
      return;
    }
    if (parser_->headDone() && !headChecked_) {
      headChecked_ = true;
      if (auto refused = shared_.router.refuseHead(head_)) {
        answer(std::move(*refused));
        return;
      }
      if (!parser_->done()) {
        // The body must keep up the rate floor, after the head time-out's worth of grace.
        phase_ = Phase::Body;
        const std::uint64_t expected = parser_->bodyLeft().value_or(kMaxBodyBytes);
        const auto rate = static_cast<std::uint64_t>(std::max(1, shared_.limits.bodyMinBytesPerSecond));
        deadline = now + std::chrono::milliseconds(shared_.limits.headerTimeoutMs) +
                   std::chrono::milliseconds(expected * 1000 / rate);
        if (head_.version >= 11 && equalsNoCase(head_.expect, "100-continue") &&
            buffer_.size() == 0)
          sendNow(socket_.native_handle(), "HTTP/1.1 100 Continue\r\n\r\n");
      }
      continue;  // on to the body bytes already here
    }
    if (parser_->done()) {
      dispatch();
      return;
    }
    // A head that doesn't fit the header limit has been refused by the parser by now;
    // this only guards the buffer.
    if (buffer_.size() > kMaxHeaderBytes + kReadBytes) {
      answer(Router::refuseFault(ParseFault::Malformed));
      return;
    }
    readMore();
    return;
  }
}

void Connection::dispatch() {
  phase_ = Phase::Answering;
  deadline = Clock::time_point::max();
  answerStart_ = Clock::now();
  if (!Router::mayBlock(head_, body_)) {
    answer(shared_.router.answer(head_, body_));
    return;
  }
  // Storage may make the answer wait: off the loop, and back to it with the answer.
  asio::post(shared_.blocking, [self = shared_from_this()] {
    auto reply = std::make_shared<Reply>(self->shared_.router.answer(self->head_, self->body_));
    asio::post(self->loop_.context(), [self, reply] { self->answer(std::move(*reply)); });
  });
}

void Connection::answer(Reply reply) {
  if (phase_ == Phase::Closed) return;
  const auto now = Clock::now();
  if (phase_ != Phase::Answering) answerStart_ = now;  // refused while reading
  const bool wholeRequest = parser_ && parser_->done();
  reply_ = std::move(reply);
  keepAlive_ = head_.keepAlive && wholeRequest && !reply_.close && !loop_.stopping();

  std::uint64_t length = reply_.body.size();
  payload_ = reply_.body.data();
  if (reply_.file.get() >= 0) {
    length = reply_.fileLength;
    payload_ = nullptr;
  } else if (reply_.shared) {
    length = reply_.shared->size();
    payload_ = reply_.shared->data();
  }
  payloadLeft_ = reply_.headOnly ? 0 : length;

  std::string& h = headBytes_;
  h.clear();
  h += "HTTP/1.1 ";
  h += std::to_string(reply_.status);
  h += ' ';
  h += statusText(reply_.status);
  h += "\r\n";
  if (!keepAlive_) {
    h += "Connection: close\r\n";
  } else {
    if (head_.version < 11) h += "Connection: keep-alive\r\n";
    h += "Keep-Alive: timeout=";
    h += std::to_string(std::max(1, shared_.limits.keepAliveTimeoutMs / 1000));
    h += "\r\n";
  }
  h += "Content-Length: ";
  h += std::to_string(length);
  h += "\r\nContent-Type: ";
  h += reply_.contentType;
  h += "\r\n";
  if (reply_.acceptRanges) h += "Accept-Ranges: bytes\r\n";
  if (!reply_.contentRange.empty()) {
    h += "Content-Range: ";
    h += reply_.contentRange;
    h += "\r\n";
  }
  h += "\r\n";
  headSent_ = 0;

  phase_ = Phase::Writing;
  deadline = now + std::chrono::milliseconds(shared_.limits.writeTimeoutMs);
  writeNextChunk();
}

void Connection::writeNextChunk() {
  if (headSent_ == headBytes_.size() && reply_.file.get() >= 0 && payloadLeft_ > 0) {
    sendFileChunk();
    return;
  }
  if (headSent_ == headBytes_.size() && payloadLeft_ == 0) {
    endAnswer(true);
    return;
  }
  std::array<asio::const_buffer, 2> buffers{
      asio::buffer(headBytes_.data() + headSent_, headBytes_.size() - headSent_),
      asio::buffer(payload_, payload_ ? static_cast<std::size_t>(std::min<std::uint64_t>(
                                            payloadLeft_, kChunkBytes))
                                      : 0)};
  const std::size_t payloadPart = buffers[1].size();
  asio::async_write(socket_, buffers,
                    [self = shared_from_this(), payloadPart](const error_code& ec, std::size_t) {
                      if (self->phase_ == Phase::Closed) return;
                      if (!ec) {
                        self->headSent_ = self->headBytes_.size();
                        self->payload_ += payloadPart;
                        self->payloadLeft_ -= payloadPart;
                      }
                      self->onWritten(ec);
                    });
}

void Connection::onWritten(const error_code& ec) {
  if (ec) {
    endAnswer(false);
    return;
  }
  deadline = Clock::now() + std::chrono::milliseconds(shared_.limits.writeTimeoutMs);
  writeNextChunk();
}

void Connection::sendFileChunk() {
  auto offset = static_cast<off_t>(reply_.fileOffset);
  const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(payloadLeft_, kFileChunkBytes));
  const ssize_t n = ::sendfile(socket_.native_handle(), reply_.file.get(), &offset, want);
  if (n > 0) {
    reply_.fileOffset += static_cast<std::uint64_t>(n);
    payloadLeft_ -= static_cast<std::uint64_t>(n);
    deadline = Clock::now() + std::chrono::milliseconds(shared_.limits.writeTimeoutMs);
    if (payloadLeft_ == 0) {
      endAnswer(true);
      return;
    }
    // Let the loop's other connections have their turn before the next piece.
    asio::post(loop_.context(), [self = shared_from_this()] {
      if (self->phase_ == Phase::Writing) self->sendFileChunk();
    });
    return;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
    socket_.async_wait(asio::socket_base::wait_write,
                       [self = shared_from_this()](const error_code& ec) {
                         if (self->phase_ != Phase::Writing) return;
                         if (ec) {
                           self->endAnswer(false);
                           return;
                         }
                         self->sendFileChunk();
                       });
    return;
  }
  // The file shrank under us, or the client is gone.
  endAnswer(false);
}

void Connection::endAnswer(bool sent) {
  const auto now = Clock::now();
  logRequest(reply_.status, now);
  if (sent && reply_.file.get() >= 0 && !reply_.headOnly)
    if (RequestShard* metrics = loop_.metrics()) metrics->addDownload(reply_.fileLength);
  if (!sent) {
    close();
    return;
  }
  if (keepAlive_) {
    nextRequest();
  } else {
    linger();
  }
}

void Connection::nextRequest() {
  reply_ = Reply{};
  parser_.reset();
  served_ = true;
  const auto now = Clock::now();
  if (buffer_.size() > 0) {
    // The next request came in the same packet (pipelining): it starts now.
    phase_ = Phase::Head;
    deadline = now + std::chrono::milliseconds(shared_.limits.headerTimeoutMs);
    parseBuffered();
    return;
  }
  goIdle(now);
  readMore();
}

void Connection::linger() {
  reply_ = Reply{};
  phase_ = Phase::Lingering;
  error_code ec;
  socket_.shutdown(asio::socket_base::shutdown_send, ec);
  if (ec) {
    close();
    return;
  }
  deadline = Clock::now() + std::min<Clock::duration>(
                                kLingerTime, std::chrono::milliseconds(shared_.limits.headerTimeoutMs));
  loop_.markIdle(*this);  // among the first to go when resources run short
  buffer_.clear();
  socket_.async_read_some(buffer_.prepare(kReadBytes),
                          [self = shared_from_this()](const error_code& e, std::size_t n) {
                            self->onLingerRead(e, n);
                          });
}

void Connection::onLingerRead(const error_code& ec, std::size_t n) {
  if (phase_ != Phase::Lingering) return;
  lingered_ += n;
  if (ec || lingered_ > kLingerBytes) {
    close();
    return;
  }
  socket_.async_read_some(buffer_.prepare(kReadBytes),
                          [self = shared_from_this()](const error_code& e, std::size_t m) {
                            self->onLingerRead(e, m);
                          });
}

void Connection::refuseLate(int status) {
  // A parting answer to a request that took too long; the client may not be reading.
  const Reply reply = refusal(status);
  std::string bytes = "HTTP/1.1 " + std::to_string(status) + " " + std::string(statusText(status)) +
                      "\r\nConnection: close\r\nContent-Length: " + std::to_string(reply.body.size()) +
                      "\r\nContent-Type: " + reply.contentType + "\r\n\r\n" + reply.body;
  sendNow(socket_.native_handle(), bytes);
  answerStart_ = Clock::now();
  logRequest(status, answerStart_);
  close();
}

void Connection::onDeadline(Clock::time_point) {
  switch (phase_) {
    case Phase::Head:
    case Phase::Body: refuseLate(408); return;
    case Phase::Writing: endAnswer(false); return;
    case Phase::Idle:
    case Phase::Answering:  // only after a stop's grace time
    case Phase::Lingering: close(); return;
    case Phase::Closed: deadline = Clock::time_point::max(); return;
  }
}

void Connection::closeIdle() {
  if (phase_ == Phase::Idle || phase_ == Phase::Lingering) close();
}

void Connection::beginStop(Clock::time_point now) {
  switch (phase_) {
    case Phase::Answering:
    case Phase::Writing:
      // Finishes what it is sending, within the grace time, and then closes.
      keepAlive_ = false;
      deadline = std::min(deadline, now + std::chrono::milliseconds(shared_.limits.shutdownGraceMs));
      return;
    case Phase::Closed: return;
    default: close(); return;
  }
}

void Connection::close() {
  if (phase_ == Phase::Closed) return;
  phase_ = Phase::Closed;
  deadline = Clock::time_point::max();
  loop_.markBusy(*this);
  error_code ec;
  socket_.close(ec);
  reply_ = Reply{};
}

void Connection::logRequest(int status, Clock::time_point now) const {
  const auto elapsed = now - answerStart_;
  if (RequestShard* metrics = loop_.metrics())
    metrics->addRequest(reply_.script, reply_.command, status, std::chrono::duration<double>(elapsed).count());
  if (!logs(LogLevel::Info)) return;
  const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
  loop_.logRequest(requestLogLine(printable(head_.method, 16), printable(targetPath(head_.target)),
                                  reply_.command.empty() ? std::string() : printable(reply_.command, 64), status,
                                  ms));
}

}  // namespace server
