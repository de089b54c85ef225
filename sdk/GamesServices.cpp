#include "sdk/GamesServices.h"

#include <cstdlib>
#include <memory>

#include "engine/core/MainThreadQueue.h"
#include "sdk/LocalGamesServices.h"
#include "sdk/RemoteGamesServices.h"

namespace sdk {
namespace {
struct State {
  // The main-thread queue is made before this state, so that it is destroyed after it: the local service's
  // worker (joined when `local` goes) may post to the queue until then.
  State() { eng::MainThreadQueue::Pending(); }
  std::string folder;
  std::string boardUrl;
  GamesServicesClient* installed = nullptr;
  std::unique_ptr<LocalGamesServices> local;
  std::unique_ptr<RemoteGamesServices> remote;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void GamesServices::SetFolder(const std::string& dir) {
  State& s = S();
  s.folder = dir;
  if (s.local) s.local->SetFolder(dir);
  if (s.remote) s.remote->SetFolder(dir);
}

void GamesServices::SetBoardUrl(const std::string& url) { S().boardUrl = url; }

GamesServicesClient& GamesServices::Client() {
  State& s = S();
  if (s.installed) return *s.installed;
  if (s.remote) return *s.remote;
  if (!s.local) {
    const char* env = std::getenv("LEAPLING_BOARD_URL");
    const std::string url = env && *env ? std::string(env) : s.boardUrl;
    if (!url.empty()) {
      s.remote = std::make_unique<RemoteGamesServices>(RemoteGamesServices::FromEnvironment(url, s.folder));
      return *s.remote;
    }
  }
  if (!s.local) s.local = std::make_unique<LocalGamesServices>(LocalGamesServices::FromEnvironment(s.folder));
  return *s.local;
}

void GamesServices::SetClient(GamesServicesClient* client) { S().installed = client; }

void GamesServices::Shutdown() {
  S().local.reset();
  S().remote.reset();
}

}  // namespace sdk
