/*
 * Logs banner load results, a success as information and a failure as a warning with the SDK's
 * code and message.
 */
#include "game/services/BannerCallback.h"

#include "engine/core/Log.h"

void BannerCallback::onAdLoad(const std::string& unitId) { eng::Log::Info("ads: banner {} loaded", unitId); }

void BannerCallback::onAdLoadFail(const std::string& unitId, const std::string& code, const std::string& message) {
  eng::Log::Warning("ads: banner {} failed to load ({}): {}", unitId, code, message);
}
