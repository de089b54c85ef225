// Load on the board server: many concurrent clients over HTTP against a server in this process, with Redis
// (a redis-server of its own) and with SQLite, on boards bulk-loaded to each size. Two phases per board:
// score reports (reports per second), then rank reads of random players' own entries (reads per second,
// p50 and p99 latency). Rate limits are off: this measures the server and its storage.
//
//   build/bin/bench_board_load [--storage redis|sqlite|both] [--players 10000] [--clients 64]
//                              [--threads 8] [--seconds 5]
// The full figures (docs/leaderboard.md) add the board of a million: --players 10000,1000000.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/BoardService.h"
#include "server/BoardStore.h"
#include "server/HttpServer.h"
#include "tests/server/RedisProcess.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {
// Fill loads this board and the request paths in Run name it, so both must share the constant for
// rank reads to find the bulk rows.
constexpr const char* kBoard = "bench";

struct Options {
  std::vector<std::string> storages = {"redis", "sqlite"};
  std::vector<long> sizes = {10000};
  int clients = 64, threads = 8;
  double seconds = 5;
};

// The id follows from the row number alone, so the read phase can rebuild any id that Fill wrote
// without keeping a list. Row 255 becomes p00000000000000ff.
std::string BulkId(long i) {
  char id[24];
  std::snprintf(id, sizeof id, "p%016lx", i);
  return id;
}

void Fill(board::BoardStore& store, long players) {
  // The fixed seed gives each storage the same scores at a given size, which keeps their rows
  // comparable.
  std::mt19937_64 gen(42);
  std::uniform_int_distribution<std::int64_t> score(0, 999999);
  constexpr long kChunk = 20000;
  std::vector<board::BulkRow> rows;
  // Loading in chunks bounds the memory held here: 50000 players go in as 20000, 20000 and 10000
  // rows.
  for (long i = 0; i < players; i += kChunk) {
    rows.clear();
    for (long j = i; j < std::min(players, i + kChunk); ++j) rows.push_back({BulkId(j), "Bulk", score(gen)});
    store.BulkLoad(kBoard, rows);
  }
}

// The latencies of one phase cover failed requests too, and Drive leaves them sorted in ascending
// order, as Percentile requires.
struct Phase {
  long ok = 0, failed = 0;
  double seconds = 0;
  std::vector<double> latencyMs;
};

// Runs `clients` threads for `seconds`, each calling request(client, generator) as fast as it answers.
template <class F> Phase Drive(int port, int clients, double seconds, F request) {
  std::atomic<long> ok{0}, failed{0};
  // One list per client lets the threads record without a lock; they are merged only after all
  // have been joined.
  std::vector<std::vector<double>> lat(static_cast<size_t>(clients));
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (int c = 0; c < clients; ++c)
    threads.emplace_back([&, c] {
      httplib::Client http("127.0.0.1", port);
      http.set_keep_alive(true);
      http.set_tcp_nodelay(true);
      http.set_read_timeout(std::chrono::seconds(30));
      // Each client gets its own seed (1, 7920, 15839 and so on), so they don't all send the same
      // sequence.
      std::mt19937_64 gen(std::uint64_t(c) * 7919 + 1);
      lat[size_t(c)].reserve(1 << 16);
      // The deadline is checked only between requests, so one begun just before it still runs to
      // its answer or timeout.
      while (Clock::now() < end) {
        const auto t0 = Clock::now();
        const bool good = request(http, gen, c);
        lat[size_t(c)].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        (good ? ok : failed)++;
      }
    });
  for (auto& t : threads) t.join();
  Phase p;
  p.ok = ok, p.failed = failed;
  // Taken after the joins, this includes any overrun past the deadline, so the rates divide by the
  // time really spent.
  p.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (auto& l : lat) p.latencyMs.insert(p.latencyMs.end(), l.begin(), l.end());
  std::sort(p.latencyMs.begin(), p.latencyMs.end());
  return p;
}

double Percentile(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0;
  // With 5 samples, q = 0.5 gives index 2, the middle one; q = 1 would give 5 and is held to the
  // last index, 4.
  return sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size())))];
}

void Run(const std::string& storage, long players, const Options& o) {
  // Declared before the store so that it is destroyed after it: the Redis process outlives its
  // client on every way out.
  std::optional<testsupport::RedisProcess> redis;
  std::unique_ptr<board::BoardStore> store;
  const fs::path dir = fs::temp_directory_path() / ("leapling-bench-board-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (storage == "redis") {
    if (!testsupport::RedisProcess::Installed()) {
      std::printf("%-7s %9ld  skipped: %s\n", storage.c_str(), players, testsupport::RedisProcess::kMissing);
      return;
    }
    redis.emplace();
    if (!redis->Start()) {
      std::printf("redis-server did not start\n");
      return;
    }
    store = board::OpenRedisStore("127.0.0.1", redis->port(), "bench");
  } else {
    store = board::OpenSqliteStore((dir / "board.sqlite").string());
  }
  // Only the bulk load is timed; starting Redis or opening the store is already done.
  const auto t0 = Clock::now();
  Fill(*store, players);
  const double fillSeconds = std::chrono::duration<double>(Clock::now() - t0).count();

  board::ServiceSettings settings;
  settings.reportsPerMinute = 0, settings.requestsPerMinute = 0;
  board::BoardService service(*store, settings);
  board::HttpServer server(service, o.threads);
  // Port 0 lets the system pick a free one. Binding before the serving thread starts means the
  // port is known to the clients below.
  const int port = server.Bind("127.0.0.1", 0);
  std::thread serving([&] { server.Listen(); });

  // Players who report: registered through the protocol, as a game would.
  std::vector<std::pair<std::string, std::string>> who;
  {
    httplib::Client http("127.0.0.1", port);
    // Entry c belongs to Drive's client c, so the list needs one player per client. The threads
    // only read it.
    for (int c = 0; c < o.clients; ++c) {
      auto r = http.Post("/v1/players", "{}", "application/json");
      const json j = r ? json::parse(r->body, nullptr, false) : json();
      who.emplace_back(j.value("playerId", ""), j.value("token", ""));
    }
  }
  const std::string scores = std::string("/v1/boards/") + kBoard + "/scores";
  const Phase reports = Drive(port, o.clients, o.seconds, [&](httplib::Client& http, std::mt19937_64& gen, int c) {
    // Scores span 0 to 999999, the same range as in Fill, so reports land all over the board.
    const json body = {{"playerId", who[size_t(c)].first}, {"token", who[size_t(c)].second},
                       {"score", std::int64_t(gen() % 1000000)}};
    auto r = http.Post(scores.c_str(), body.dump(), "application/json");
    if (!(r && r->status == 200)) {
      // The counter is static, so three messages is the limit for the whole program, not for each
      // board.
      static std::atomic<int> shown{0};
      if (shown++ < 3)
        std::fprintf(stderr, "report failed: %s\n",
                     r ? (std::to_string(r->status) + " " + r->body).c_str() : httplib::to_string(r.error()).c_str());
    }
    return r && r->status == 200;
  });
  const std::string entry = std::string("/v1/boards/") + kBoard + "/players/";
  const Phase reads = Drive(port, o.clients, o.seconds, [&](httplib::Client& http, std::mt19937_64& gen, int) {
    // The remainder stays below players, so the id is one that Fill loaded: 0 to 9999 for 10000
    // players.
    auto r = http.Get((entry + BulkId(long(gen() % std::uint64_t(players)))).c_str());
    return r && r->status == 200 && r->body.find("\"rank\"") != std::string::npos;
  });
  // Stop has to come before the join, which waits for Listen to return.
  server.Stop();
  serving.join();
  std::printf("%-7s %9ld %7.1fs %10.0f %6ld %10.0f %8.2f %8.2f %6ld\n", storage.c_str(), players, fillSeconds,
              double(reports.ok) / reports.seconds, reports.failed, double(reads.ok) / reads.seconds,
              Percentile(reads.latencyMs, 0.50), Percentile(reads.latencyMs, 0.99), reads.failed);
  std::fflush(stdout);
  store.reset();
  fs::remove_all(dir);
}

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  // Empty parts between commas are kept, but an empty string gives an empty list.
  for (std::string part; std::getline(in, part, ',');) out.push_back(part);
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--storage") o.storages = v == "both" ? std::vector<std::string>{"redis", "sqlite"} : Split(v);
    else if (a == "--players") {
      // A given list replaces the default size instead of adding to it.
      o.sizes.clear();
      for (const std::string& n : Split(v)) o.sizes.push_back(std::stol(n));
    } else if (a == "--clients") o.clients = std::stoi(v);
    else if (a == "--threads") o.threads = std::stoi(v);
    else if (a == "--seconds") o.seconds = std::stod(v);
    else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return 2;
    }
  }
  std::printf("%d clients, %d server threads, %.0f s per phase; latency in ms\n", o.clients, o.threads, o.seconds);
  std::printf("%-7s %9s %8s %10s %6s %10s %8s %8s %6s\n", "storage", "players", "fill", "reports/s", "fail",
              "ranks/s", "p50", "p99", "fail");
  // Sizes form the outer loop, so the storages' rows for one size are printed next to each other.
  for (long n : o.sizes)
    for (const std::string& s : o.storages) Run(s, n, o);
  return 0;
}
