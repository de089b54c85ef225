#include "server/HttpServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cstdio>

#include "server/BoardService.h"
#include "server/Protocol.h"

namespace board {

struct HttpServer::Impl {
  httplib::Server http;
  BoardService& service;
  socket_t listening = INVALID_SOCKET;
  explicit Impl(BoardService& s) : service(s) {}
};

namespace {
void Send(httplib::Response& res, const Reply& r) {
  res.status = r.status;
  res.set_content(r.body, "application/json");
}
int Rows(const httplib::Request& req, const char* key, int fallback) {
  if (!req.has_param(key)) return fallback;
  return ParseRows(req.get_param_value(key));
}
}  // namespace

HttpServer::HttpServer(BoardService& service, int threads) : impl_(std::make_unique<Impl>(service)) {
  httplib::Server& h = impl_->http;
  BoardService& s = impl_->service;
  h.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
  h.set_payload_max_length(kMaxBodyBytes);
  h.set_read_timeout(5, 0);
  h.set_write_timeout(5, 0);
  // One thread serves one connection at a time, so an idle kept-alive connection holds a thread: not for long.
  h.set_keep_alive_timeout(2);
  h.set_tcp_nodelay(true);
  // In place of httplib's default, which sets SO_REUSEPORT: with it a second server (or anyone else) could
  // bind the same port and silently take half of the requests.
  Impl* impl = impl_.get();
  h.set_socket_options([impl](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    impl->listening = sock;
  });

  h.set_pre_routing_handler([&s](const httplib::Request& req, httplib::Response& res) {
    if (s.AdmitAddress(req.remote_addr)) return httplib::Server::HandlerResponse::Unhandled;
    Send(res, Reply{429, ErrorBody("too many requests from this address; slow down")});
    return httplib::Server::HandlerResponse::Handled;
  });
  h.Post("/v1/players", [&s](const httplib::Request& req, httplib::Response& res) { Send(res, s.Register(req.body)); });
  h.Post("/v1/sessions", [&s](const httplib::Request& req, httplib::Response& res) { Send(res, s.SignIn(req.body)); });
  h.Post(R"(/v1/boards/([^/]+)/scores)", [&s](const httplib::Request& req, httplib::Response& res) {
    Send(res, s.Report(req.matches[1].str(), req.body));
  });
  h.Get(R"(/v1/boards/([^/]+)/players/([^/]+))", [&s](const httplib::Request& req, httplib::Response& res) {
    Send(res, s.Entry(req.matches[1].str(), req.matches[2].str()));
  });
  h.Get(R"(/v1/boards/([^/]+)/page)", [&s](const httplib::Request& req, httplib::Response& res) {
    const std::string player = req.has_param("player") ? req.get_param_value("player") : std::string();
    Send(res, s.Page(req.matches[1].str(), Rows(req, "top", 10), player, Rows(req, "around", 0)));
  });
  // What httplib answers by itself (unknown path, body too large, …) still gets a JSON message.
  h.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    const char* msg = res.status == 413   ? "request body too large"
                      : res.status == 404 ? "no such operation"
                      : res.status == 400 ? "bad request"
                                          : "request refused";
    res.set_content(ErrorBody(msg), "application/json");
  });
  h.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
    try {
      if (ep) std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "leapling-board: request failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "leapling-board: request failed\n");
    }
    res.status = 500;
    res.set_content(ErrorBody("internal error"), "application/json");
  });
}

HttpServer::~HttpServer() = default;

int HttpServer::Bind(const std::string& host, int port) {
  const int bound = port == 0 ? impl_->http.bind_to_any_port(host.c_str())
                              : (impl_->http.bind_to_port(host.c_str(), port) ? port : -1);
  // httplib listens with a backlog of 5: a burst of new connections then loses SYNs and waits a second for
  // the retry. Listening again only raises the backlog.
  if (bound > 0 && impl_->listening != INVALID_SOCKET) ::listen(impl_->listening, SOMAXCONN);
  return bound;
}

void HttpServer::Listen() { impl_->http.listen_after_bind(); }

void HttpServer::Stop() { impl_->http.stop(); }

}  // namespace board
