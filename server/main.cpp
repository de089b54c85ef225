// leapling-board: the game's leaderboard server. Stateless: players and boards live in Redis or SQLite.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "server/BoardService.h"
#include "server/BoardStore.h"
#include "server/HttpServer.h"

namespace {
// Non-null only from just before the signal handlers are installed until Listen returns. A handler
// gets no argument but the signal number, so it needs a global to reach the server.
board::HttpServer* g_server = nullptr;

void OnSignal(int) {
  if (g_server) g_server->Stop();
}

constexpr const char* kUsage = R"(usage: leapling-board [options]
  --storage sqlite|redis     where players and boards live (default sqlite)
  --db FILE                  SQLite file (default leapling-board.sqlite)
  --redis HOST:PORT          Redis server (default 127.0.0.1:6379)
  --redis-prefix P           prefix of every Redis key (default lb)
  --bind ADDR                address to listen on (default 127.0.0.1: this machine only)
  --port N                   port (default 8370; 0 picks a free one, printed at start)
  --threads N                request threads, one connection each at a time (default 16)
  --settings FILE            JSON object with any of maxScore, reportsPerMinute, reportBurst,
                             requestsPerMinute, requestBurst
  --max-score N              highest score accepted (default 1000000)
  --reports-per-minute R     score reports per player (default 30, burst 10; 0: no limit)
  --requests-per-minute R    requests per client address (default 600, burst 120; 0: no limit)
)";

// True only when the whole text is one number: for "12x" strtod stops at the x, so end falls short
// of the end of s. Empty text needs its own test, because there end would equal the end of s.
bool ReadNumber(std::string_view text, double& out) {
  char* end = nullptr;
  // strtod reads up to a terminating zero, which a string_view need not have, hence the copy.
  const std::string s(text);
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size();
}

// Changes s in place, key by key, so on false some settings may already be applied; main exits in
// that case.
bool ReadSettings(const std::string& path, board::ServiceSettings& s) {
  std::ifstream in(path);
  // With the last argument false, a parse error gives a discarded value instead of an exception,
  // so it ends in the same message as JSON that is not an object.
  const auto j = nlohmann::json::parse(in, nullptr, false);
  if (!in || j.is_discarded() || !j.is_object()) {
    std::fprintf(stderr, "leapling-board: settings file %s is not a JSON object\n", path.c_str());
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    // The type test must come first: get<double> throws on a value such as a string. An unknown
    // key has to pass this test too before it is merely warned about.
    if (!it->is_number() || it->get<double>() < 0) {
      std::fprintf(stderr, "leapling-board: setting %s must be a number of 0 or more\n", it.key().c_str());
      return false;
    }
    const double v = it->get<double>();
    if (it.key() == "maxScore") s.maxScore = std::int64_t(v);
    else if (it.key() == "reportsPerMinute") s.reportsPerMinute = v;
    else if (it.key() == "reportBurst") s.reportBurst = v;
    else if (it.key() == "requestsPerMinute") s.requestsPerMinute = v;
    else if (it.key() == "requestBurst") s.requestBurst = v;
    else std::fprintf(stderr, "leapling-board: unknown setting %s ignored\n", it.key().c_str());
  }
  return true;
}
}  // namespace

// Reads the options, checks the limits, opens the store, then serves until a signal arrives.
// Returns 0 after --help or a normal stop, 2 for a bad option or setting, 1 when the storage or
// the listening address cannot be opened.
int main(int argc, char** argv) {
  std::string storage = "sqlite", db = "leapling-board.sqlite", redis = "127.0.0.1:6379", prefix = "lb";
  std::string bind = "127.0.0.1";
  int port = 8370, threads = 16;
  board::ServiceSettings settings;
  // Options apply in the order given, so the last one wins: --max-score after --settings overrides
  // the file's maxScore, and before it is overridden by the file.
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "leapling-board: %s needs a value\n%s", argv[i], kUsage);
      return 2;
    }
    const std::string v = argv[++i];
    double n = 0;
    // Worked out for every value but consulted only after the text options, so "--db 7" still
    // names a file.
    const bool number = ReadNumber(v, n) && n >= 0;
    if (a == "--storage") storage = v;
    else if (a == "--db") db = v;
    else if (a == "--redis") redis = v;
    else if (a == "--redis-prefix") prefix = v;
    else if (a == "--bind") bind = v;
    else if (a == "--settings") {
      if (!ReadSettings(v, settings)) return 2;
    } else if (!number) {
      std::fprintf(stderr, "leapling-board: %s wants a number of 0 or more, not \"%s\"\n", argv[i - 1], v.c_str());
      return 2;
    } else if (a == "--port") port = int(n);
    else if (a == "--threads") threads = int(n);
    else if (a == "--max-score") settings.maxScore = std::int64_t(n);
    else if (a == "--reports-per-minute") settings.reportsPerMinute = n;
    else if (a == "--requests-per-minute") settings.requestsPerMinute = n;
    else {
      std::fprintf(stderr, "leapling-board: unknown option %s\n%s", argv[i - 1], kUsage);
      return 2;
    }
  }
  // Tested after the loop so that it covers maxScore from the settings file as well as from the
  // option.
  if (settings.maxScore > board::kStoreScoreCeiling) {
    std::fprintf(stderr, "leapling-board: --max-score above %lld cannot be kept exactly\n",
                 static_cast<long long>(board::kStoreScoreCeiling));
    return 2;
  }
  // Negative values were refused above, but a fraction is cut: --threads 0.5 becomes 0 and is
  // caught here.
  if (threads < 1 || port > 65535) {
    std::fprintf(stderr, "leapling-board: --threads must be 1 or more and --port 0 to 65535\n");
    return 2;
  }

  std::unique_ptr<board::BoardStore> store;
  std::string where;
  try {
    if (storage == "sqlite") {
      store = board::OpenSqliteStore(db);
      where = "sqlite " + db;
    } else if (storage == "redis") {
      // Splits at the last colon: "cachehost:6380" gives that host and port 6380, while
      // "cachehost" alone keeps port 6379.
      const auto colon = redis.rfind(':');
      const std::string host = colon == std::string::npos ? redis : redis.substr(0, colon);
      const int rport = colon == std::string::npos ? 6379 : std::atoi(redis.c_str() + colon + 1);
      store = board::OpenRedisStore(host, rport, prefix);
      where = "redis " + host + ":" + std::to_string(rport);
    } else {
      std::fprintf(stderr, "leapling-board: --storage is sqlite or redis, not \"%s\"\n", storage.c_str());
      return 2;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "leapling-board: cannot open the storage: %s\n", e.what());
    return 1;
  }

  // Locals are destroyed in reverse order: the server goes first, then the service it was given,
  // then the store.
  board::BoardService service(*store, settings);
  board::HttpServer server(service, threads);
  // The result is the port really bound, which differs from the one asked for when that was 0; a
  // negative result means failure.
  const int bound = server.Bind(bind, port);
  if (bound < 0) {
    std::fprintf(stderr, "leapling-board: cannot listen on %s:%d\n", bind.c_str(), port);
    return 1;
  }
  g_server = &server;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::printf("leapling-board: listening on http://%s:%d (%s)\n", bind.c_str(), bound, where.c_str());
  // The next call blocks, and stdout to a pipe or file is buffered, so without the flush a script
  // could not read the chosen port.
  std::fflush(stdout);
  server.Listen();
  // Cleared before the server is destroyed at the return, so that a late signal finds null.
  g_server = nullptr;
  std::printf("leapling-board: stopped\n");
  return 0;
}
