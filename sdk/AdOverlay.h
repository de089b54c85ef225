#pragma once
// The full-screen ad of the simulated network: it covers the window (taking every press), shows a title,
// a countdown and, when the countdown ends, a close button (mouse, Enter or Escape). A video can be
// skipped at any time with its Skip button or Escape, which forfeits the reward. While it is up the game
// stands still (time scale 0) and every sound holds; both come back as they were when it closes.
// It counts on unscaled game time, so a headless run's ad lasts its seconds of frames.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace sdk {

class AdOverlay : public eng::Component {
 public:
  enum class Kind { Interstitial, RewardedVideo };
  struct Ad {
    Kind kind = Kind::Interstitial;
    std::string title;
    std::string tagline;
    float seconds = 5;
    bool autoClose = false;  // closes itself when the countdown ends
  };
  // finished: a video's countdown reached its end (watched); closed(watched): the ad went away.
  using Finished = std::function<void()>;
  using Closed = std::function<void(bool watched)>;

  // Opens the ad over everything, replacing one already up (which closes unwatched first).
  static AdOverlay* Open(const Ad& ad, Finished finished, Closed closed);
  static AdOverlay* Current();

  void Close();  // the close button: only once the countdown has ended
  void Skip();   // a video closed early: no reward
  bool CloseShown() const { return ended_; }
  float Remaining() const { return remaining_; }

  void Update() override;
  void OnDestroy() override;

 private:
  void Build();
  void End();
  void Finish(bool watched);
  void Restore();

  Ad ad_;
  Finished finished_;
  Closed closed_;
  float remaining_ = 0;
  int shownSecond_ = -1;
  bool ended_ = false;
  bool done_ = false;
  float savedTimeScale_ = 1;
  bool savedDevicePaused_ = false;
  bool savedMuted_ = false;
  eng::Handle<eng::Text> countdown_;
  eng::Handle<eng::Image> progress_;
  eng::Handle<eng::GameObject> timer_;
  eng::Handle<eng::GameObject> closeButton_;
  eng::Handle<eng::GameObject> skipButton_;
  eng::Handle<eng::Text> status_;
  eng::Handle<eng::GameObject> sponsor_;
  static inline eng::Handle<AdOverlay> current_;
};

}  // namespace sdk
