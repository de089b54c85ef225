#pragma once
// A board server of a test's own, in this process: a store, the service and the HTTP server on a free
// port of localhost, serving on a thread; Client() talks to it.
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "server/BoardService.h"
#include "server/BoardStore.h"
#include "server/HttpServer.h"

namespace testsupport {

class BoardServerRunner {
 public:
  BoardServerRunner(board::BoardStore& store, const board::ServiceSettings& settings)
      : service_(store, settings), http_(service_, 4) {
    port_ = http_.Bind("127.0.0.1", 0);
    thread_ = std::thread([this] { http_.Listen(); });
  }
  ~BoardServerRunner() {
    http_.Stop();
    thread_.join();
  }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  httplib::Client Client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_connection_timeout(std::chrono::seconds(5));
    c.set_read_timeout(std::chrono::seconds(5));
    return c;
  }

 private:
  board::BoardService service_;
  board::HttpServer http_;
  int port_ = -1;
  std::thread thread_;
};

// A scratch folder removed at the end.
class ScratchDir {
 public:
  explicit ScratchDir(const char* name) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string("leapling-") + name + "-XXXXXX")).string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
