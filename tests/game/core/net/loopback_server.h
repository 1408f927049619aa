/*
 * The constructor opens the socket and starts the thread, which accepts connections one after
 * another, reads a whole request, records it and sends back what the handler returns. The handler
 * runs on that thread, so state it shares with the test needs its own protection. The recorded
 * calls are guarded by a mutex and can be read at any time. Destruction stops and joins the
 * thread.
 */
#pragma once
// A small real HTTP/1.1 server on 127.0.0.1 for the game's request tests: one request per
// connection, answered by a handler function, on its own thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace game::test {

struct HttpCall {
    std::string method, path, body, contentType;
};
struct HttpAnswer {
    int status = 200;
    std::string body;
};

class LoopbackServer {
public:
    using Handler = std::function<HttpAnswer(const HttpCall&)>;

    explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The port stays 0, which lets the system pick a free one; getsockname() then reads back
        // which it was. Tests running side by side don't collide.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 64);
        // Started last, when the socket is listening and all members, even those declared after
        // the thread, are initialised.
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        // The order matters: the thread uses the socket until it is joined, so closing comes last.
        // The wait is short when idle, as the poll ends after 20 ms.
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    [[nodiscard]] std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    [[nodiscard]] std::vector<HttpCall> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The timeout is what lets the loop look at `stop_` while no client comes.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            answer(client);
            ::close(client);
        }
    }

    // `name` must be given in lower case. The value keeps its original case, and a missing header
    // gives "".
    static std::string header(const std::string& head, const std::string& name) {
        std::string lower = head;
        for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const size_t at = lower.find("\r\n" + name + ":");
        if (at == std::string::npos) return "";
        // The 3 covers the line break before the name and the colon after it.
        size_t start = at + name.size() + 3;
        while (start < head.size() && head[start] == ' ') ++start;
        // For the last header no line break follows; the count is then huge and substr stops at
        // the end.
        return head.substr(start, head.find("\r\n", start) - start);
    }

    void answer(int client) {
        std::string data;
        char buffer[4096];
        size_t headEnd = std::string::npos;
        while (headEnd == std::string::npos) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            data.append(buffer, static_cast<size_t>(n));
            headEnd = data.find("\r\n\r\n");
        }
        const std::string head = data.substr(0, headEnd);
        // The leading 0 turns a missing header into length 0 and leaves others alone: "012" is 12,
        // as the base is ten.
        const size_t length = std::stoul("0" + header(head, "content-length"));
        // Part of the body may have come with the head. With the head ending at 100 and a length
        // of 20, reading goes on until 124 bytes are there.
        while (data.size() < headEnd + 4 + length) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            data.append(buffer, static_cast<size_t>(n));
        }
        HttpCall call;
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from 4.
        const size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
        call.method = head.substr(0, sp1);
        call.path = head.substr(sp1 + 1, sp2 - sp1 - 1);
        call.body = data.substr(headEnd + 4, length);
        call.contentType = header(head, "content-type");
        {
            // Recorded before the reply goes out, so a client that has its answer finds its call
            // in calls(). The lock is released before the handler runs, which may therefore use
            // calls() itself.
            std::lock_guard lock(mutex_);
            calls_.push_back(call);
        }
        const HttpAnswer a = handler_(call);
        const std::string out = "HTTP/1.1 " + std::to_string(a.status) + " X\r\nContent-Length: " +
                                std::to_string(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
        size_t sent = 0;
        while (sent < out.size()) {
            // A client that has hung up gives an error here instead of a SIGPIPE that would end
            // the test program. One send may take only part of the data, hence the loop.
            const ssize_t n = ::send(client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }

    Handler handler_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<HttpCall> calls_;
};

}  // namespace game::test
