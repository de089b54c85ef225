#pragma once
// A banner of the simulated network: a strip across the top or bottom of the window at the size the
// game asked for, in window pixels. Kept across scene loads, as banners stay until they are removed.
#include "engine/core/Component.h"
#include "sdk/AdMediation.h"

namespace sdk {

class BannerStrip : public eng::Component {
 public:
  static BannerStrip* Create(const std::string& unitId, AdSize size, BannerPosition position);
  // Removes the strip at the end of the frame.
  void Remove();

  AdSize size() const { return size_; }
  BannerPosition position() const { return position_; }

 private:
  AdSize size_;
  BannerPosition position_ = BannerPosition::Bottom;
};

}  // namespace sdk
