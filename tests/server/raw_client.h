#pragma once
// A client on a plain socket, for requests no HTTP library would send: dripped bytes,
// pipelined requests, contradictory headers.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace servertest {

using Ms = std::chrono::milliseconds;

// One answer as it came: the status line's code, the head and the body.
struct RawAnswer {
  int status = 0;
  std::string head;
  std::string body;
  [[nodiscard]] std::string header(std::string_view name) const;  // "" when absent
};

class RawConnection {
 public:
  // Connects to 127.0.0.1:port; connected() tells whether it worked. A receive buffer
  // size (bytes) makes a client that reads slowly stall the server's sending soon.
  explicit RawConnection(int port, int receiveBufferBytes = 0);
  ~RawConnection();
  RawConnection(RawConnection&& other) noexcept;
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  RawConnection& operator=(RawConnection&&) = delete;

  [[nodiscard]] bool connected() const { return fd_ >= 0; }
  // False when the peer is gone.
  bool send(std::string_view bytes);
  // The next whole answer (its length from Content-Length, unless it answers a HEAD),
  // waiting at most timeout; nullopt on time-out or when the connection ends first.
  std::optional<RawAnswer> readAnswer(Ms timeout, bool toHead = false);
  // Waits at most timeout for the server to close the connection (whatever it sends
  // first is kept in received()); true when it did.
  bool waitClosed(Ms timeout);
  [[nodiscard]] const std::string& received() const { return buffer_; }

 private:
  // Reads what is there within timeout; false on time-out, closed_ set at the end.
  bool readSome(Ms timeout);

  int fd_ = -1;
  bool closed_ = false;
  std::string buffer_;
};

// A request for the script with the given body, as the game sends it.
[[nodiscard]] std::string scriptRequest(std::string_view body, std::string_view extraHeaders = "");

}  // namespace servertest
