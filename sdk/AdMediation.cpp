/*
 * Picks the ad backend at each Get: the pointer last set, which is not owned, or the shared
 * simulated network.
 */
#include "sdk/AdMediation.h"

#include "sdk/SimulatedAdNetwork.h"

namespace sdk {
namespace {
AdMediation* g_backend = nullptr;
}

AdMediation& AdMediation::Get() {
  if (g_backend != nullptr) return *g_backend;
  return SimulatedAdNetwork::Shared();
}

void AdMediation::SetBackend(AdMediation* backend) { g_backend = backend; }

}  // namespace sdk
