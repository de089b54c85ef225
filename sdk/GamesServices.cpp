#include "sdk/GamesServices.h"

#include <memory>

#include "engine/core/MainThreadQueue.h"
#include "sdk/LocalGamesServices.h"

namespace sdk {
namespace {
struct State {
  // The main-thread queue is made before this state, so that it is destroyed after it: the local service's
  // worker (joined when `local` goes) may post to the queue until then.
  State() { eng::MainThreadQueue::Pending(); }
  std::string folder;
  GamesServicesClient* installed = nullptr;
  std::unique_ptr<LocalGamesServices> local;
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
}

GamesServicesClient& GamesServices::Client() {
  State& s = S();
  if (s.installed) return *s.installed;
  if (!s.local) s.local = std::make_unique<LocalGamesServices>(LocalGamesServices::FromEnvironment(s.folder));
  return *s.local;
}

void GamesServices::SetClient(GamesServicesClient* client) { S().installed = client; }

void GamesServices::Shutdown() { S().local.reset(); }

}  // namespace sdk
