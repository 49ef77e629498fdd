#pragma once

// A misbehaving HTTP server on 127.0.0.1 for the database's fault tests: each one answers every
// request with the same fault. It runs on threads of its own and stops (closing every connection)
// when destroyed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace test {

enum class HttpFault {
  kDown,          ///< nothing listens on the port
  kRefusing,      ///< every connection is accepted and reset at once
  kSilent,        ///< connections are accepted, and never answered
  kServerError,   ///< "500 Internal Server Error" with a CouchDB error body
  kGarbage,       ///< "200 OK" with a body that is not JSON
  kHuge,          ///< "200 OK" with a 10 MB body
  kDropsHalfway,  ///< "200 OK" announcing 4000 bytes, closed after 1000
};

inline const char* FaultName(HttpFault fault) {
  switch (fault) {
    case HttpFault::kDown:
      return "down";
    case HttpFault::kRefusing:
      return "refusing";
    case HttpFault::kSilent:
      return "silent";
    case HttpFault::kServerError:
      return "answers500";
    case HttpFault::kGarbage:
      return "garbage";
    case HttpFault::kHuge:
      return "answers10MB";
    case HttpFault::kDropsHalfway:
      return "dropsHalfway";
  }
  return "unknown";
}

inline void PrintTo(HttpFault fault, std::ostream* os) {
  *os << FaultName(fault);
}

class FakeHttpServer {
 public:
  explicit FakeHttpServer(HttpFault fault) : fault_(fault) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (fault_ == HttpFault::kDown) {
      ::close(listener_);  // the port was free a moment ago and nothing listens on it now
      listener_ = -1;
      return;
    }
    ::listen(listener_, 16);
    if (::pipe(stop_) != 0)
      stop_[0] = stop_[1] = -1;
    acceptor_ = std::thread([this] { Accept(); });
  }

  ~FakeHttpServer() {
    if (listener_ < 0)
      return;
    stopping_ = true;
    [[maybe_unused]] ssize_t wrote = ::write(stop_[1], "x", 1);
    acceptor_.join();
    for (std::thread& connection : connections_)
      connection.join();
    ::close(listener_);
    ::close(stop_[0]);
    ::close(stop_[1]);
  }

  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  [[nodiscard]] std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/carrom"; }
  /// How many requests arrived (headers read in full).
  [[nodiscard]] int Requests() const { return requests_; }

 private:
  void Accept() {
    while (!stopping_) {
      pollfd watched[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (::poll(watched, 2, -1) <= 0 || (watched[1].revents & POLLIN) != 0)
        return;
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0)
        continue;
      if (fault_ == HttpFault::kRefusing) {
        linger reset{1, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(connection);
        continue;
      }
      connections_.emplace_back([this, connection] { Serve(connection); });
    }
  }

  // Reads the request's headers (and its body, by Content-Length); false when the stop came first.
  bool ReadRequest(int connection) {
    std::string request;
    char buffer[4096];
    std::size_t bodyEnd = std::string::npos;
    while (bodyEnd == std::string::npos || request.size() < bodyEnd) {
      pollfd watched[2] = {{connection, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (::poll(watched, 2, -1) <= 0 || (watched[1].revents & POLLIN) != 0)
        return false;
      const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0)
        return false;
      request.append(buffer, static_cast<std::size_t>(got));
      const std::size_t headersEnd = request.find("\r\n\r\n");
      if (bodyEnd == std::string::npos && headersEnd != std::string::npos) {
        std::size_t body = 0;
        const std::size_t field = request.find("Content-Length: ");
        if (field != std::string::npos && field < headersEnd)
          body = std::stoul(request.substr(field + 16));
        bodyEnd = headersEnd + 4 + body;
      }
    }
    ++requests_;
    return true;
  }

  void Send(int connection, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size() && !stopping_) {
      const ssize_t wrote = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (wrote <= 0)
        return;  // the client gave up (a body too long for it)
      sent += static_cast<std::size_t>(wrote);
    }
  }

  static std::string Answer(const std::string& status, const std::string& body, std::size_t announced) {
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(announced) + "\r\n\r\n" +
           body;
  }

  void Serve(int connection) {
    while (ReadRequest(connection)) {
      switch (fault_) {
        case HttpFault::kSilent: {
          pollfd watched{stop_[0], POLLIN, 0};
          ::poll(&watched, 1, -1);
          break;
        }
        case HttpFault::kServerError: {
          const std::string body = R"({"error":"unknown_error","reason":"function_clause"})";
          Send(connection, Answer("500 Internal Server Error", body, body.size()));
          continue;
        }
        case HttpFault::kGarbage: {
          const std::string body = "<html>\x01\x02 not json {[";
          Send(connection, Answer("200 OK", body, body.size()));
          continue;
        }
        case HttpFault::kHuge: {
          const std::string body(10 * 1024 * 1024, '[');
          Send(connection, Answer("200 OK", body, body.size()));
          break;
        }
        case HttpFault::kDropsHalfway:
          Send(connection, Answer("200 OK", R"({"rows":[)" + std::string(991, ' '), 4000));
          break;
        default:
          break;
      }
      break;
    }
    ::close(connection);
  }

  HttpFault fault_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // the acceptor's
};

}  // namespace test
