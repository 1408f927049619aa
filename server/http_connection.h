#pragma once
// One client connection on an event loop: reads requests within their deadlines, answers
// them through the router, keeps the connection alive between them.
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include "server/event_loop.h"
#include "server/request_parser.h"
#include "server/router.h"

namespace server {

class Connection final : public LoopMember, public std::enable_shared_from_this<Connection> {
 public:
  // acceptedAt starts the first request's head deadline.
  Connection(EventLoop& loop, boost::asio::ip::tcp::socket socket, Clock::time_point acceptedAt);
  ~Connection() override;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void start();

  void onDeadline(Clock::time_point now) override;
  void closeIdle() override;
  void beginStop(Clock::time_point now) override;

 private:
  enum class Phase {
    Idle,       // waiting for the first byte of a request
    Head,       // reading a request's head
    Body,       // reading its body
    Answering,  // the router is at work
    Writing,    // sending the answer
    Lingering,  // answered and closing: reading what the client still sends
    Closed,
  };

  void goIdle(Clock::time_point now);
  void readMore();
  void onRead(const boost::system::error_code& ec, std::size_t n);
  void parseBuffered();
  void dispatch();
  void answer(Reply reply);
  void writeNextChunk();
  void onWritten(const boost::system::error_code& ec);
  void sendFileChunk();
  void endAnswer(bool sent);
  void nextRequest();
  void linger();
  void onLingerRead(const boost::system::error_code& ec, std::size_t n);
  void refuseLate(int status);
  void close();
  void logRequest(int status, Clock::time_point now) const;

  EventLoop& loop_;
  ServerShared& shared_;
  boost::asio::ip::tcp::socket socket_;
  const Clock::time_point acceptedAt_;
  Phase phase_ = Phase::Idle;
  bool served_ = false;  // a request was answered: later ones start with their first byte

  boost::beast::flat_buffer buffer_;
  RequestHead head_;
  std::string body_;
  std::optional<RequestParser> parser_;
  bool headChecked_ = false;
  Clock::time_point answerStart_{};

  Reply reply_;
  bool keepAlive_ = true;
  std::string headBytes_;        // the answer's status line and header fields
  std::size_t headSent_ = 0;     // of headBytes_
  const char* payload_ = nullptr;  // body or shared record, when not a file
  std::uint64_t payloadLeft_ = 0;
  std::size_t lingered_ = 0;  // bytes read and dropped while lingering
};

}  // namespace server
