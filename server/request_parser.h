#pragma once
// Reads one HTTP/1.x request from bytes as they arrive, within this server's limits. No
// sockets: the connection feeds it what it reads (and a fuzzer can feed it anything).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/beast/http/basic_parser.hpp>

namespace server {

// Largest request body read; longer ones are answered 413.
inline constexpr std::size_t kMaxBodyBytes = 64 * 1024;
// Longest request target; longer ones are answered 414.
inline constexpr std::size_t kMaxTargetBytes = 8192;
// Longest header line and whole header; longer ones are answered 400.
inline constexpr std::size_t kMaxFieldBytes = 8192;
inline constexpr std::size_t kMaxHeaderBytes = 24 * 1024;

// What the server needs of a request's head. Reused from request to request on a
// connection, so its texts keep their storage.
struct RequestHead {
  std::string method;
  std::string target;  // as sent, still percent-encoded
  int version = 11;    // 10 or 11
  std::string contentType;
  std::string contentEncoding;  // empty when absent
  std::string expect;
  std::string range;
  bool keepAlive = true;  // from the version and Connection header
  std::optional<std::uint64_t> contentLength;

  void clear();
};

// Why a request can't be read; each has its own answer.
enum class ParseFault {
  None,
  Malformed,      // 400
  TargetTooLong,  // 414
  BodyTooLarge,   // 413
};

class RequestParser {
 public:
  // Fills head and body, which must outlive the parser.
  RequestParser(RequestHead& head, std::string& body);

  // Parses as much of bytes as it can and returns how many it used. Stops once after the
  // head is complete (so the caller can look at it before the body) and at the end of the
  // request: the rest belongs to later calls, or to the next request.
  std::size_t feed(std::string_view bytes);
  // The peer closed its side: a request cut short is malformed.
  void feedEnd();

  [[nodiscard]] bool headDone() const { return impl_.is_header_done(); }
  [[nodiscard]] bool done() const { return impl_.is_done(); }
  [[nodiscard]] ParseFault fault() const { return fault_; }
  // Body bytes still to come when the length is known; nullopt for chunked bodies.
  [[nodiscard]] std::optional<std::uint64_t> bodyLeft() const;

 private:
  class Impl : public boost::beast::http::basic_parser<true> {
   public:
    Impl(RequestParser& owner) : owner_(owner) {}

   private:
    using error_code = boost::beast::error_code;
    using string_view = boost::beast::string_view;
    void on_request_impl(boost::beast::http::verb, string_view method, string_view target,
                         int version, error_code& ec) override;
    void on_response_impl(int, string_view, int, error_code& ec) override;
    void on_field_impl(boost::beast::http::field name, string_view nameText, string_view value,
                       error_code& ec) override;
    void on_header_impl(error_code& ec) override;
    void on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code& ec) override;
    std::size_t on_body_impl(string_view body, error_code& ec) override;
    void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, string_view body, error_code& ec) override;
    void on_finish_impl(error_code&) override {}

    RequestParser& owner_;
  };

  void noteError(const boost::beast::error_code& ec);

  RequestHead& head_;
  std::string& body_;
  ParseFault fault_ = ParseFault::None;
  bool targetTooLong_ = false;
  Impl impl_;
};

}  // namespace server
