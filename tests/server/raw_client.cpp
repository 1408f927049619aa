/*
 * Sends bytes over a blocking loopback TCP socket exactly as given and cuts answers out of the
 * incoming stream. readSome does the receiving for both waiting methods and appends to buffer_;
 * readAnswer then removes one whole answer from the front, so the bytes of a following pipelined
 * answer stay for the next call. closed_ marks the end of the stream, while what arrived before it
 * stays in buffer_.
 */
#include "tests/server/raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace servertest {
namespace {

bool sameNoCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal reads b as far as a reaches.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string RawAnswer::header(std::string_view name) const {
  std::size_t start = head.find("\r\n");
  // start sits on the line break before a header, so the status line is skipped: with "HTTP/1.1
  // 200 OK" it is 15 and the first header begins at 17. The head has no closing line break, so the
  // last line ends at head.size().
  while (start != std::string::npos && start + 2 < head.size()) {
    const std::size_t end = head.find("\r\n", start + 2);
    const std::string_view line(head.data() + start + 2,
                                (end == std::string::npos ? head.size() : end) - start - 2);
    const auto colon = line.find(':');
    if (colon != std::string_view::npos && sameNoCase(line.substr(0, colon), name)) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      return std::string(value);
    }
    start = end;
  }
  return {};
}

RawConnection::RawConnection(int port, int receiveBufferBytes) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // Set before connect because TCP agrees on its window scaling during the handshake.
  if (receiveBufferBytes > 0)
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return;
  }
  int yes = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  fd_ = fd;
}

RawConnection::RawConnection(RawConnection&& other) noexcept
    : fd_(other.fd_), closed_(other.closed_), buffer_(std::move(other.buffer_)) {
  other.fd_ = -1;
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawConnection::send(std::string_view bytes) {
  if (fd_ < 0) return false;
  while (!bytes.empty()) {
    // The kernel may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a broken
    // connection into an error return instead of a SIGPIPE that would end the test program.
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool RawConnection::readSome(Ms timeout) {
  if (fd_ < 0 || closed_) return false;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
  char chunk[16384];
  const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
  // 0 is an orderly close and a negative value an error; both end the stream. A time-out returned
  // earlier and left closed_ false.
  if (n <= 0) {
    closed_ = true;
    return false;
  }
  buffer_.append(chunk, static_cast<std::size_t>(n));
  return true;
}

std::optional<RawAnswer> RawConnection::readAnswer(Ms timeout, bool toHead) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto left = [&] {
    // Clamped at 0 because poll takes a negative time-out as "wait forever".
    return std::max(Ms(0), std::chrono::duration_cast<Ms>(deadline - std::chrono::steady_clock::now()));
  };
  while (buffer_.find("\r\n\r\n") == std::string::npos)
    if (!readSome(left())) return std::nullopt;
  RawAnswer answer;
  const auto headEnd = buffer_.find("\r\n\r\n");
  answer.head = buffer_.substr(0, headEnd);
  if (answer.head.rfind("HTTP/1.1 ", 0) == 0) answer.status = std::atoi(answer.head.c_str() + 9);
  const std::string length = answer.header("Content-Length");
  // An answer to HEAD may carry the Content-Length of a body that is not sent.
  const std::size_t bodyBytes = length.empty() || toHead ? 0 : std::stoul(length);
  // With a head of 40 bytes and a length of 5, 40 + 4 + 5 = 49 bytes must be there.
  while (buffer_.size() < headEnd + 4 + bodyBytes)
    if (!readSome(left())) return std::nullopt;
  answer.body = buffer_.substr(headEnd + 4, bodyBytes);
  buffer_.erase(0, headEnd + 4 + bodyBytes);
  return answer;
}

bool RawConnection::waitClosed(Ms timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!closed_) {
    const auto left = std::chrono::duration_cast<Ms>(deadline - std::chrono::steady_clock::now());
    if (left <= Ms(0)) return false;
    readSome(left);
  }
  return true;
}

std::string scriptRequest(std::string_view body, std::string_view extraHeaders) {
  std::string request = "POST /slots/slotscript_102.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  request += "Content-Type: application/x-www-form-urlencoded\r\n";
  request += extraHeaders;
  request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  request += body;
  return request;
}

}  // namespace servertest
