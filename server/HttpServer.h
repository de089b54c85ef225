#pragma once
// The board service over HTTP (cpp-httplib): routes, the body-size cap, the per-address limit and JSON
// errors for everything httplib refuses on its own (413, 404 of unknown paths).
#include <memory>
#include <string>

namespace board {

class BoardService;

class HttpServer {
 public:
  HttpServer(BoardService& service, int threads);
  ~HttpServer();
  // Binds host:port (port 0: any free port); returns the port, or -1 when it cannot bind.
  int Bind(const std::string& host, int port);
  // Serves until Stop (blocks).
  void Listen();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace board
