#pragma once
// A local HTTP server on a free port for tests: add handlers, then Start(); it stops when it goes.
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace testsupport {

class LocalServer {
 public:
  httplib::Server server;
  int port = 0;

  void Start() {
    port = server.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::string Address(const std::string& target) const { return "http://127.0.0.1:" + std::to_string(port) + target; }
  ~LocalServer() {
    server.stop();
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

}  // namespace testsupport
