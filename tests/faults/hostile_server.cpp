// A game server that misbehaves on purpose, on loopback only: it serves a content folder as
// quellaro-server does (the request script and the package files), except that the answers
// named by --on get the fault named by --fault.
//
//   quellaro-hostile-server --content DIR --fault FAULT --on appinfo|packages [--port N]
//
// Faults: none, truncate (half the announced body, then close), lie-long (announces more than
// it sends), lie-short (announces less than the file), stall (part of the body, then silence),
// drip (the whole body a few bytes at a time, slowly but never still for long), endless (no
// length, no end), huge (announces 10 GB), deep (an app-info record nested 50 000 levels
// deep), big (a valid app-info record over 8 MB), garbage (bytes that are not JSON or zip),
// redirect (302 to the real answer), redirect-loop (302 to itself), status-500, die (half the
// body, then the process exits).
//
// Prints "listening on 127.0.0.1:PORT" once it accepts connections. Every connection is served
// on a thread of its own and closed after one answer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

fs::path g_content;
std::string g_fault = "none";
std::string g_on = "packages";

bool sendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
bool sendAll(int fd, const std::string& s) { return sendAll(fd, s.data(), s.size()); }

std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string head(int status, const std::string& extra) {
    const char* reason = status == 200 ? "OK" : status == 302 ? "Found" : status == 404 ? "Not Found" : "Error";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nConnection: close\r\n" + extra + "\r\n";
}

void plain(int fd, int status, const std::string& body, const std::string& type = "text/plain") {
    sendAll(fd, head(status, "Content-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n") +
                    body);
}

// The answer `body` (of `path`) with the fault applied.
void faulty(int fd, const std::string& path, const std::string& body, const std::string& type) {
    const std::string length = "Content-Type: " + type + "\r\nContent-Length: ";
    const std::string& f = g_fault;
    if (f == "truncate") {
        sendAll(fd, head(200, length + std::to_string(body.size()) + "\r\n") + body.substr(0, body.size() / 2));
    } else if (f == "lie-long") {
        sendAll(fd, head(200, length + std::to_string(body.size() * 2 + 1000) + "\r\n") + body);
    } else if (f == "lie-short") {
        sendAll(fd, head(200, length + std::to_string(body.size() / 3) + "\r\n") + body);
    } else if (f == "stall") {
        sendAll(fd, head(200, length + std::to_string(body.size()) + "\r\n") + body.substr(0, body.size() / 4));
        std::this_thread::sleep_for(std::chrono::seconds(600));  // the client gives up first
    } else if (f == "drip") {
        // The whole answer in 20 slices, a quarter second apart: slow, never still for long.
        if (!sendAll(fd, head(200, length + std::to_string(body.size()) + "\r\n"))) return;
        const size_t slice = body.size() / 20 + 1;
        for (size_t at = 0; at < body.size(); at += slice) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            if (!sendAll(fd, body.data() + at, std::min(slice, body.size() - at))) return;
        }
    } else if (f == "endless") {
        if (!sendAll(fd, head(200, "Content-Type: " + type + "\r\n"))) return;
        const std::string chunk(64 * 1024, 'z');
        while (sendAll(fd, chunk)) {
        }
    } else if (f == "huge") {
        sendAll(fd, head(200, length + "10737418240\r\n"));
        const std::string chunk(64 * 1024, 'z');
        while (sendAll(fd, chunk)) {
        }
    } else if (f == "deep") {
        plain(fd, 200, "{\"version\": 99, \"extra\": " + std::string(50000, '[') + std::string(50000, ']') + "}",
              type);
    } else if (f == "big") {
        std::string record = body;
        record.insert(record.rfind('}'), ", \"extra\": \"" + std::string(9 << 20, 'x') + "\"");
        plain(fd, 200, record, type);
    } else if (f == "garbage") {
        std::string noise(4096, '\0');
        for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
        plain(fd, 200, noise, type);
    } else if (f == "redirect") {
        sendAll(fd, head(302, "Location: " + path + (path.find('?') == std::string::npos ? "?again=1" : "") +
                                  "\r\nContent-Length: 0\r\n"));
    } else if (f == "redirect-loop") {
        sendAll(fd, head(302, "Location: " + path + "\r\nContent-Length: 0\r\n"));
    } else if (f == "status-500") {
        plain(fd, 500, "internal error");
    } else if (f == "die") {
        sendAll(fd, head(200, length + std::to_string(body.size()) + "\r\n") + body.substr(0, body.size() / 2));
        std::fflush(stdout);
        ::_exit(0);
    } else {
        plain(fd, 200, body, type);
    }
}

void serve(int fd) {
    std::string request;
    char buf[65536];
    size_t headerEnd = std::string::npos;
    while (headerEnd == std::string::npos && request.size() < (1 << 20)) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        request.append(buf, static_cast<size_t>(n));
        headerEnd = request.find("\r\n\r\n");
    }
    if (headerEnd == std::string::npos) return;
    size_t length = 0;
    for (const char* name : {"Content-Length:", "content-length:"})
        if (const auto at = request.find(name); at != std::string::npos && at < headerEnd)
            length = std::strtoul(request.c_str() + at + std::strlen(name), nullptr, 10);
    std::string body = request.substr(headerEnd + 4);
    while (body.size() < length && body.size() < (1 << 20)) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        body.append(buf, static_cast<size_t>(n));
    }
    const std::string method = request.substr(0, request.find(' '));
    const size_t pathStart = request.find(' ') + 1;
    std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
    const bool again = path.find("?again=1") != std::string::npos;  // a followed redirect
    const std::string file = unescape(path.substr(0, path.find('?')));

    if (method == "POST") {
        const std::string command = body.substr(0, body.find('='));
        if (command == "get_app_info") {
            const std::string record = fileBytes(g_content / "app_info.json");
            if (g_on == "appinfo" && !again) faulty(fd, path, record, "application/json");
            else plain(fd, 200, record, "application/json");
        } else if (command == "getBonusChestTime") {
            plain(fd, 200, "1700000000");
        } else {
            plain(fd, 200, "ok");
        }
        return;
    }
    // GET /slots/<folder>/<name>: the content folder's file.
    const std::string prefix = "/slots/";
    fs::path local;
    if (file.rfind(prefix, 0) == 0 && file.find("..") == std::string::npos) local = g_content / file.substr(prefix.size());
    std::error_code ec;
    if (local.empty() || !fs::is_regular_file(local, ec)) {
        plain(fd, 404, "no such file");
        return;
    }
    const std::string bytes = fileBytes(local);
    const bool package = local.extension() == ".zip";
    if (g_on == "packages" && package && !again) faulty(fd, path, bytes, "application/zip");
    else plain(fd, 200, bytes, "application/octet-stream");
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--content") g_content = argv[i + 1];
        else if (flag == "--fault") g_fault = argv[i + 1];
        else if (flag == "--on") g_on = argv[i + 1];
        else if (flag == "--port") port = std::atoi(argv[i + 1]);
    }
    if (g_content.empty()) {
        std::fprintf(stderr, "usage: %s --content DIR --fault FAULT --on appinfo|packages [--port N]\n", argv[0]);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 64) != 0) {
        std::perror("quellaro-hostile-server");
        return 1;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::printf("quellaro-hostile-server: fault %s on %s, listening on 127.0.0.1:%d\n", g_fault.c_str(), g_on.c_str(),
                ntohs(addr.sin_port));
    std::fflush(stdout);
    for (;;) {
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0) continue;
        std::thread([fd] {
            serve(fd);
            ::shutdown(fd, SHUT_WR);
            ::close(fd);
        }).detach();
    }
}
