#pragma once
// Reports of the ad network about banners, delivered on the main thread. Codes and messages are the
// network's own text.
#include <string>

#include "sdk/AdCallbackInfo.h"

namespace sdk {

class BannerAdListener {
 public:
  virtual ~BannerAdListener() = default;
  virtual void onAdLoad(const std::string& unitId) = 0;
  virtual void onAdLoadFail(const std::string& unitId, const std::string& code, const std::string& message) = 0;
  virtual void onAdImpress(const std::string& unitId, const AdCallbackInfo& info) = 0;
  virtual void onAdClick(const std::string& unitId, const AdCallbackInfo& info) = 0;
  virtual void onAdAutoRefresh(const std::string& unitId, const AdCallbackInfo& info) = 0;
  virtual void onAdAutoRefreshFail(const std::string& unitId, const std::string& code,
                                   const std::string& message) = 0;
  virtual void onAdClose(const std::string& unitId, const AdCallbackInfo& info) = 0;
  virtual void onAdCloseButtonTapped(const std::string& unitId, const AdCallbackInfo& info) = 0;
};

}  // namespace sdk
