/*
 * Feeds raw bytes to a Beast parser and collects the parts of the request that the server uses in
 * a head and a body owned by the caller. feed() drives the parser, whose callbacks in Impl fill
 * those two and refuse what is over the limits. Errors end up in noteError() as one of three
 * faults. Neither a fault nor the finished state is ever reset, so each request needs a new
 * RequestParser.
 */
#include "server/request_parser.h"

#include <boost/beast/http/error.hpp>

namespace server {
namespace http = boost::beast::http;

void RequestHead::clear() {
  method.clear();
  target.clear();
  version = 11;
  contentType.clear();
  contentEncoding.clear();
  expect.clear();
  range.clear();
  keepAlive = true;
  contentLength.reset();
}

RequestParser::RequestParser(RequestHead& head, std::string& body)
    : head_(head), body_(body), impl_(*this) {
  head_.clear();
  body_.clear();
  impl_.header_limit(static_cast<std::uint32_t>(kMaxHeaderBytes));
  impl_.body_limit(kMaxBodyBytes);
  // Not eager, the parser stops at the end of the head, which lets feed() return there.
  impl_.eager(false);
}

std::size_t RequestParser::feed(std::string_view bytes) {
  if (fault_ != ParseFault::None || impl_.is_done()) return 0;
  std::size_t used = 0;
  // Taken before the loop, so that the pause happens only in the call that completes the head. If
  // head and body arrive together, the first call returns the head's length and the next one takes
  // the body.
  const bool headWasDone = impl_.is_header_done();
  while (used < bytes.size()) {
    boost::beast::error_code ec;
    const std::size_t n =
        impl_.put(boost::asio::const_buffer(bytes.data() + used, bytes.size() - used), ec);
    used += n;
    // The parser needs more than it was given. Bytes not counted in used must be offered again,
    // together with those that follow.
    if (ec == http::error::need_more) break;
    if (ec) {
      noteError(ec);
      break;
    }
    if (impl_.is_done()) break;
    if (impl_.is_header_done() && !headWasDone) {
      // From here on the body is taken as it comes, not held back for a whole chunk.
      impl_.eager(true);
      break;
    }
    // No progress and no error: going round again would loop for ever.
    if (n == 0) break;
  }
  return used;
}

void RequestParser::feedEnd() {
  if (fault_ != ParseFault::None || impl_.is_done()) return;
  boost::beast::error_code ec;
  impl_.put_eof(ec);
  if (ec) noteError(ec);
}

std::optional<std::uint64_t> RequestParser::bodyLeft() const {
  if (!impl_.is_header_done() || impl_.chunked()) return std::nullopt;
  const auto left = impl_.content_length_remaining();
  // No remaining length counts as 0, as for a request without a body. Before the head is complete
  // the answer is nullopt, as it is for chunked bodies.
  return left ? std::optional<std::uint64_t>(*left) : std::optional<std::uint64_t>(0);
}

void RequestParser::noteError(const boost::beast::error_code& ec) {
  // The flag goes first because Beast uses bad_target for malformed targets too, so the code alone
  // can't tell 414 from 400.
  if (targetTooLong_)
    fault_ = ParseFault::TargetTooLong;
  else if (ec == http::error::body_limit)
    fault_ = ParseFault::BodyTooLarge;
  else
    fault_ = ParseFault::Malformed;
}

void RequestParser::Impl::on_request_impl(http::verb, string_view method, string_view target,
                                          int version, error_code& ec) {
  RequestHead& head = owner_.head_;
  // Stored before the length check, so the method is known even when the target is refused. A
  // target of exactly 8192 bytes still passes.
  head.method.assign(method.data(), method.size());
  if (target.size() > kMaxTargetBytes) {
    owner_.targetTooLong_ = true;
    ec = http::error::bad_target;
    return;
  }
  head.target.assign(target.data(), target.size());
  head.version = version;
}

// The base class requires this override, but a parser for requests has no response to report.
void RequestParser::Impl::on_response_impl(int, string_view, int, error_code& ec) {
  ec = http::error::bad_method;
}

void RequestParser::Impl::on_field_impl(http::field name, string_view, string_view value,
                                        error_code& ec) {
  // Applies to every field, including those dropped below.
  if (value.size() > kMaxFieldBytes) {
    ec = http::error::bad_value;
    return;
  }
  RequestHead& head = owner_.head_;
  switch (name) {
    case http::field::content_type: head.contentType.assign(value.data(), value.size()); break;
    case http::field::content_encoding:
      // Several Content-Encoding lines make one list.
      if (!head.contentEncoding.empty()) head.contentEncoding += ", ";
      // "gzip" followed by "br" becomes "gzip, br". The other fields kept here are overwritten by
      // a repeat, so their last line counts.
      head.contentEncoding.append(value.data(), value.size());
      break;
    case http::field::expect: head.expect.assign(value.data(), value.size()); break;
    case http::field::range: head.range.assign(value.data(), value.size()); break;
    default: break;
  }
}

void RequestParser::Impl::on_header_impl(error_code&) {
  RequestHead& head = owner_.head_;
  // Asked only now, since the answer depends on the version and on all the Connection fields.
  head.keepAlive = keep_alive();
  if (const auto length = content_length()) head.contentLength = *length;
}

void RequestParser::Impl::on_body_init_impl(const boost::optional<std::uint64_t>& length,
                                            error_code&) {
  // Saves regrowing the text; a chunked body has no length up front and grows as it arrives.
  if (length) owner_.body_.reserve(static_cast<std::size_t>(*length));
}

std::size_t RequestParser::Impl::on_body_impl(string_view body, error_code&) {
  owner_.body_.append(body.data(), body.size());
  // Tells Beast that every byte was taken.
  return body.size();
}

std::size_t RequestParser::Impl::on_chunk_body_impl(std::uint64_t, string_view body,
                                                    error_code&) {
  // Beast has already removed the chunk framing, so body_ looks the same for chunked and plain
  // bodies.
  owner_.body_.append(body.data(), body.size());
  return body.size();
}

}  // namespace server
