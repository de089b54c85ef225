/*
 * Simulates an ad network for banners, interstitials and rewarded videos. A load or show request
 * becomes a job on one worker thread, whose clock moves only when Pump is called, so simulated
 * latency follows the caller's time. The job draws its outcome from a seeded generator and the
 * result goes back through the main-thread queue, where the listeners are called. Load results
 * take a pooled path (FileLoad, then DeliverLoads), while show results travel as closures through
 * Report. Placement state is touched only on the main thread; the job queue and the load inbox
 * each have their own mutex.
 */
#include "sdk/SimulatedAdNetwork.h"

#include <any>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "sdk/AdOverlay.h"
#include "sdk/BannerAdListener.h"
#include "sdk/BannerStrip.h"
#include "sdk/InterstitialAdListener.h"
#include "sdk/RewardedVideoAdListener.h"

namespace sdk {
namespace {

// Life of an interstitial or video placement: a load request makes it Loading, the delivered
// answer makes it Ready or Failed, and a show puts it back to None.
enum class State { None, Loading, Ready, Failed };

const char* StatusText(State s) {
  switch (s) {
    case State::Loading: return AdMediation::kLoading;
    case State::Ready: return "isReady";
    case State::Failed: return "loadFailed";
    case State::None: break;
  }
  return "noAd";
}

// Size used when a load request carries no usable size of its own.
constexpr AdSize kDefaultBannerSize{320, 50, true};
constexpr const char* kNetworkName = "simulated";

}  // namespace

struct SimulatedAdNetwork::Impl {
  // Main thread only.
  AdNetworkSettings settings;
  bool debugLog = false;
  BannerAdListener* bannerListener = nullptr;
  InterstitialAdListener* interstitialListener = nullptr;
  RewardedVideoAdListener* videoListener = nullptr;
  std::map<std::string, State> interstitials;
  std::map<std::string, State> videos;
  // A strip appears once a banner is both loaded and wanted, in either order: ShowBanner places it
  // if the load came first, DeliverLoads if the show did.
  struct Banner {
    AdSize size = kDefaultBannerSize;
    bool loaded = false;
    bool wanted = false;
    BannerPosition position = BannerPosition::Bottom;
    eng::Handle<BannerStrip> strip;
  };
  std::map<std::string, Banner> banners;
  // Numbers interstitials and videos together, so the first show of either kind carries 1 and the
  // next 2. Banner impressions carry 0.
  uint64_t shows = 0;

  // The worker: jobs run in the order of their due time, then of their submission.
  struct Job {
    double due;
    std::function<void(std::mt19937&)> work;
  };
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<Job> jobs;
  // Time of the latest Pump; due times are measured from it. Guarded by mutex, like the jobs and
  // the two flags below.
  double clock = 0;
  // Needed because a running job has already left the queue: an empty queue alone does not mean
  // the work is finished.
  bool busy = false;
  bool stop = false;
  std::mt19937 rng{1};  // worker thread only
  std::thread worker;

  // The queue is sorted by due time, so looking at its front is enough to know whether anything
  // can run. A stop wins over due jobs, which are then dropped.
  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return stop || (!jobs.empty() && jobs.front().due <= clock); });
      if (stop) return;
      Job job = std::move(jobs.front());
      jobs.pop_front();
      busy = true;
      // The job runs unlocked, so the main thread can submit more work in the meantime.
      lock.unlock();
      job.work(rng);
      lock.lock();
      busy = false;
      idle.notify_all();
    }
  }

  // Walks back from the end past the jobs due later, which keeps equal times in submission order.
  // With jobs due at 1.0 and 1.5, a new one for 1.2 goes between them and a new one for 1.5 goes
  // last. A delay of 0 is due at the current clock, so it can run without another Pump.
  void Submit(double delay, std::function<void(std::mt19937&)> work) {
    std::lock_guard lock(mutex);
    const double due = clock + delay;
    auto at = jobs.end();
    while (at != jobs.begin() && std::prev(at)->due > due) --at;
    jobs.insert(at, Job{due, std::move(work)});
    wake.notify_one();
  }

  // Advances the clock and blocks until every job due by then has finished. Their answers are
  // therefore already posted when this returns, and which frame gets them does not depend on
  // thread timing.
  void Pump(double now) {
    std::unique_lock lock(mutex);
    // The clock never runs backwards, so an earlier time passed in leaves it as it is.
    if (now > clock) clock = now;
    auto settled = [&] { return !busy && (jobs.empty() || jobs.front().due > clock); };
    if (settled()) return;
    wake.notify_one();
    idle.wait(lock, settled);
  }

  // Load answers, the only reports that come during play: the worker files them here and posts a task
  // that carries nothing but the network's id, so handing one over allocates nothing once warm.
  enum class Format { Banner, Interstitial, Video };
  struct LoadReport {
    Format format;
    std::string unitId;  // placement ids are short enough to sit inside the string
    bool fill;
  };
  uint64_t id = 0;
  std::mutex inboxMutex;
  std::vector<LoadReport> inbox;       // filled by the worker
  std::vector<LoadReport> delivering;  // main thread; swapped with inbox
  bool deliveryPosted = false;         // one task delivers every report filed before it runs
  // Only the first report since the last delivery posts a task; later ones join the inbox that
  // task will empty.
  void FileLoad(Format format, const std::string& unitId, bool fill);  // worker
  void DeliverLoads();                                               // main thread

  void Debug(std::string_view what, const std::string& unitId) const {
    if (debugLog) eng::Log::Info("ads network: {} \"{}\"", what, unitId);
  }
};

namespace {

// A report made on the worker, handed to the main thread; dropped if the network is gone by then. Out of
// line so that an allocation profile names the network as the owner of the task.
[[gnu::noinline]] void Report(const std::weak_ptr<SimulatedAdNetwork::Impl>& weak,
                              std::function<void(SimulatedAdNetwork::Impl&)> fn) {
  eng::MainThreadQueue::Post([weak, fn = std::move(fn)] {
    if (auto impl = weak.lock()) fn(*impl);
  });
}

// Callers compare the draw with a rate using less-than: at a rate of 0.25 a draw of 0.2 succeeds
// and 0.25 does not, and a rate of 0 never succeeds.
float Draw(std::mt19937& rng) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng); }

// Networks alive, by id: a posted load task finds its network here, or learns it is gone.
std::mutex g_liveMutex;
std::vector<std::pair<uint64_t, SimulatedAdNetwork::Impl*>> g_live;
// Ids count up and are not handed out again, so a late task cannot mistake a new network for the
// one that posted it, even at the same address.
uint64_t g_nextId = 1;

SimulatedAdNetwork::Impl* Live(uint64_t id) {
  std::lock_guard lock(g_liveMutex);
  for (auto& [liveId, impl] : g_live)
    if (liveId == id) return impl;
  return nullptr;
}

}  // namespace

namespace {
// Keeps a live strip whose width, height and position still match, so repeated shows and loads do
// not rebuild it. On a difference, such as 320x50 becoming 320x100, the old strip is removed and a
// new one made.
void PlaceStrip(const std::string& unitId, SimulatedAdNetwork::Impl& impl) {
  auto& b = impl.banners[unitId];
  BannerStrip* strip = b.strip.Get();
  if (strip && (strip->size().width != b.size.width || strip->size().height != b.size.height ||
                strip->position() != b.position)) {
    strip->Remove();
    strip = nullptr;
  }
  if (!strip) b.strip = BannerStrip::Create(unitId, b.size, b.position);
}
}  // namespace

void SimulatedAdNetwork::Impl::FileLoad(Format format, const std::string& unitId, bool fill) {
  {
    std::lock_guard lock(inboxMutex);
    inbox.push_back(LoadReport{format, unitId, fill});
    if (deliveryPosted) return;
    deliveryPosted = true;
  }
  eng::MainThreadQueue::Post([id = id] {
    if (Impl* impl = Live(id)) impl->DeliverLoads();
  });
}

void SimulatedAdNetwork::Impl::DeliverLoads() {
  {
    std::lock_guard lock(inboxMutex);
    // Cleared under the same lock as the swap: a report filed before it is in this batch, and one
    // filed after it posts a new task. Apart, a report could be left waiting with no task to
    // deliver it.
    deliveryPosted = false;
    delivering.swap(inbox);
  }
  // The inbox lock is already released here, so a listener may request another load from its
  // callback while the worker files reports.
  for (const LoadReport& r : delivering) {
    const std::string& unitId = r.unitId;
    switch (r.format) {
      case Format::Banner: {
        Banner& b = banners[unitId];
        if (!r.fill) {
          if (bannerListener) bannerListener->onAdLoadFail(unitId, "no_fill", "no banner to show (no fill)");
          break;
        }
        // Set before the listener is called, so a ShowBanner made from onAdLoad places the strip
        // at once.
        b.loaded = true;
        if (bannerListener) bannerListener->onAdLoad(unitId);
        // Each filled load of a wanted banner reports an impression, even if the strip on screen
        // is kept.
        if (b.wanted) {
          PlaceStrip(unitId, *this);
          if (bannerListener) bannerListener->onAdImpress(unitId, AdCallbackInfo{kNetworkName, unitId, 0});
        }
        break;
      }
      case Format::Interstitial:
        // The state changes before the listener hears of it, so a callback can show the ad at once
        // or, after a failure, request another load.
        interstitials[unitId] = r.fill ? State::Ready : State::Failed;
        if (!interstitialListener) break;
        if (r.fill) {
          interstitialListener->onInterstitialAdLoad(unitId);
        } else {
          interstitialListener->onInterstitialAdLoadFail(unitId, "no_fill", "no interstitial to show (no fill)");
        }
        break;
      case Format::Video:
        videos[unitId] = r.fill ? State::Ready : State::Failed;
        if (!videoListener) break;
        if (r.fill) {
          videoListener->onRewardedVideoAdLoaded(unitId);
        } else {
          videoListener->onRewardedVideoAdLoadFail(unitId, "no_fill", "no video to show (no fill)");
        }
        break;
    }
  }
  // Clearing keeps the capacity, which the next swap hands back to the inbox.
  delivering.clear();
}

// The id and the registry entry must exist before the thread starts, because the worker's load
// reports look the network up by that id.
SimulatedAdNetwork::SimulatedAdNetwork() : impl_(std::make_shared<Impl>()) {
  impl_->inbox.reserve(16);
  impl_->delivering.reserve(16);
  {
    std::lock_guard lock(g_liveMutex);
    impl_->id = g_nextId++;
    g_live.emplace_back(impl_->id, impl_.get());
  }
  impl_->worker = std::thread([impl = impl_.get()] { impl->Run(); });
}

// Leaves the registry first, so load tasks still in the queue find nothing. The join must come
// before the Impl is released, since load jobs hold a plain pointer to it.
SimulatedAdNetwork::~SimulatedAdNetwork() {
  {
    std::lock_guard lock(g_liveMutex);
    std::erase_if(g_live, [&](const auto& e) { return e.first == impl_->id; });
  }
  {
    std::lock_guard lock(impl_->mutex);
    // Set under the mutex so that the worker cannot miss it between testing its condition and
    // going to sleep.
    impl_->stop = true;
  }
  impl_->wake.notify_all();
  impl_->worker.join();
}

SimulatedAdNetwork& SimulatedAdNetwork::Shared() {
  static SimulatedAdNetwork* network = [] {
    // Never destroyed: its worker must outlive every frame of the process.
    auto* n = new SimulatedAdNetwork();
    // The hook pumps only this shared instance, on unscaled time. Any other instance needs its own
    // Pump calls, or jobs with a latency never fall due.
    eng::World::Get().AddHook(eng::FramePhase::EndOfFrame, [n] { n->Pump(eng::Time::unscaledTime()); });
    return n;
  }();
  return *network;
}

void SimulatedAdNetwork::Configure(const std::string& dataDir, bool headless) {
  AdNetworkSettings s = AdNetworkSettings::Load(dataDir + "/ads.json");
  // A headless run overrides whatever the file says about closing by itself.
  if (headless) s.autoClose = true;
  SetSettings(s);
}

void SimulatedAdNetwork::SetSettings(const AdNetworkSettings& settings) {
  impl_->settings = settings;
  std::lock_guard lock(impl_->mutex);
  // Restarts the sequence of draws, even when the seed is the same as before.
  impl_->rng.seed(settings.seed);
}

const AdNetworkSettings& SimulatedAdNetwork::settings() const { return impl_->settings; }

void SimulatedAdNetwork::Pump(double now) { impl_->Pump(now); }

void SimulatedAdNetwork::SetDebugLog(bool on) { impl_->debugLog = on; }

void SimulatedAdNetwork::Init(const std::string& appId, const std::string& appKey) {
  if (appId.empty()) eng::Log::Warning("ads network: started without an app id; ads are still simulated");
  impl_->Debug(appKey.empty() ? "init (no app key)" : "init", appId);
}

void SimulatedAdNetwork::SetBannerListener(BannerAdListener* listener) { impl_->bannerListener = listener; }
void SimulatedAdNetwork::SetInterstitialListener(InterstitialAdListener* listener) {
  impl_->interstitialListener = listener;
}
void SimulatedAdNetwork::SetRewardedVideoListener(RewardedVideoAdListener* listener) {
  impl_->videoListener = listener;
}

// --- Banners ---


void SimulatedAdNetwork::LoadBanner(const std::string& unitId, const ObjectExtras& extras) {
  Impl& impl = *impl_;
  impl.Debug("load banner", unitId);
  AdSize size = kDefaultBannerSize;
  auto it = extras.find(kBannerSizeKey);
  // The pointer form of any_cast gives null for a value of another type, so a missing key and a
  // wrong type both end in the default size.
  const AdSize* given = it == extras.end() ? nullptr : std::any_cast<AdSize>(&it->second);
  if (given == nullptr) {
    eng::Log::Warning("ads network: banner \"{}\" has no size record under \"{}\"; using {}x{}", unitId,
                      kBannerSizeKey, size.width, size.height);
  } else if (given->width <= 0 || given->height <= 0) {
    eng::Log::Warning("ads network: banner \"{}\" size {}x{} is not positive; using {}x{}", unitId, given->width,
                      given->height, size.width, size.height);
  } else {
    size = *given;
  }
  Impl::Banner& banner = impl.banners[unitId];
  banner.size = size;
  // Rates and latency are read when the request is made; a later SetSettings does not change a
  // load already under way.
  const float fillRate = impl.settings.fillRate;
  impl.Submit(impl.settings.latency, [network = impl_.get(), unitId, fillRate](std::mt19937& rng) {
    network->FileLoad(Impl::Format::Banner, unitId, Draw(rng) < fillRate);
  });
}

void SimulatedAdNetwork::ShowBanner(const std::string& unitId, BannerPosition position) {
  Impl& impl = *impl_;
  impl.Debug("show banner", unitId);
  Impl::Banner& b = impl.banners[unitId];
  b.wanted = true;
  b.position = position;
  if (b.loaded) PlaceStrip(unitId, impl);
}

void SimulatedAdNetwork::RemoveBanner(const std::string& unitId) {
  Impl& impl = *impl_;
  impl.Debug("remove banner", unitId);
  // Uses find, so removing an unknown banner does not create an entry. The loaded flag stays set,
  // so a later show can place the banner without another load.
  auto it = impl.banners.find(unitId);
  if (it == impl.banners.end()) return;
  it->second.wanted = false;
  if (BannerStrip* strip = it->second.strip.Get()) strip->Remove();
  it->second.strip = nullptr;
}

// --- Interstitials ---

void SimulatedAdNetwork::LoadInterstitial(const std::string& unitId, const StringExtras&) {
  Impl& impl = *impl_;
  impl.Debug("load interstitial", unitId);
  State& state = impl.interstitials[unitId];
  // A load in progress or an unused ad makes this call do nothing, and no second report follows.
  // After a failure or a show, a new load starts.
  if (state == State::Loading || state == State::Ready) return;
  state = State::Loading;
  const float fillRate = impl.settings.fillRate;
  impl.Submit(impl.settings.latency, [network = impl_.get(), unitId, fillRate](std::mt19937& rng) {
    network->FileLoad(Impl::Format::Interstitial, unitId, Draw(rng) < fillRate);
  });
}

bool SimulatedAdNetwork::IsInterstitialReady(const std::string& unitId) {
  // A lookup without insertion: asking about an unknown placement adds nothing to the map.
  auto it = impl_->interstitials.find(unitId);
  return it != impl_->interstitials.end() && it->second == State::Ready;
}

std::string SimulatedAdNetwork::InterstitialStatus(const std::string& unitId) {
  auto it = impl_->interstitials.find(unitId);
  return StatusText(it == impl_->interstitials.end() ? State::None : it->second);
}

void SimulatedAdNetwork::ShowInterstitial(const std::string& unitId) {
  Impl& impl = *impl_;
  impl.Debug("show interstitial", unitId);
  std::weak_ptr<Impl> weak = impl_;
  if (!IsInterstitialReady(unitId)) {
    // Even this immediate failure goes through the worker and the queue, so the listener is never
    // called from inside ShowInterstitial.
    impl.Submit(0, [weak, unitId](std::mt19937&) {
      Report(weak, [unitId](Impl& impl) {
        if (impl.interstitialListener) impl.interstitialListener->onInterstitialAdFailedToShow(unitId);
      });
    });
    return;
  }
  // The ad is used up here, before the outcome is drawn. A second show without a new load fails,
  // and so does one after a failed play.
  impl.interstitials[unitId] = State::None;
  const AdCallbackInfo info{kNetworkName, unitId, ++impl.shows};
  const float failRate = impl.settings.showFailRate;
  AdOverlay::Ad ad{AdOverlay::Kind::Interstitial, "Garden Drop", "Match the seeds, grow the orchard!",
                   impl.settings.interstitialSeconds, impl.settings.autoClose};
  // Show closures hold a weak pointer because they go on to the main-thread queue and the overlay,
  // where they can outlive the network.
  impl.Submit(0, [weak, unitId, info, failRate, ad](std::mt19937& rng) {
    const bool fail = Draw(rng) < failRate;
    Report(weak, [weak, unitId, info, fail, ad](Impl& impl) {
      if (fail) {
        if (impl.interstitialListener) impl.interstitialListener->onInterstitialAdFailedToShow(unitId);
        return;
      }
      // The close report takes another trip through the worker and the queue, so it cannot arrive
      // before the show report below, however early the overlay closes.
      AdOverlay::Open(ad, nullptr, [weak, unitId, info](bool) {
        if (auto alive = weak.lock()) {
          alive->Submit(0, [weak, unitId, info](std::mt19937&) {
            Report(weak, [unitId, info](Impl& impl) {
              if (impl.interstitialListener) impl.interstitialListener->onInterstitialAdClose(unitId, info);
            });
          });
        }
      });
      if (impl.interstitialListener) impl.interstitialListener->onInterstitialAdShow(unitId, info);
    });
  });
}

// --- Rewarded videos ---

void SimulatedAdNetwork::LoadRewardedVideo(const std::string& unitId, const StringExtras&) {
  Impl& impl = *impl_;
  impl.Debug("load rewarded video", unitId);
  State& state = impl.videos[unitId];
  // The same rule as for interstitials: one load at a time, and none while a video is waiting to
  // be shown.
  if (state == State::Loading || state == State::Ready) return;
  state = State::Loading;
  const float fillRate = impl.settings.fillRate;
  impl.Submit(impl.settings.latency, [network = impl_.get(), unitId, fillRate](std::mt19937& rng) {
    network->FileLoad(Impl::Format::Video, unitId, Draw(rng) < fillRate);
  });
}

bool SimulatedAdNetwork::IsRewardedVideoReady(const std::string& unitId) {
  auto it = impl_->videos.find(unitId);
  return it != impl_->videos.end() && it->second == State::Ready;
}

std::string SimulatedAdNetwork::RewardedVideoStatus(const std::string& unitId) {
  auto it = impl_->videos.find(unitId);
  return StatusText(it == impl_->videos.end() ? State::None : it->second);
}

void SimulatedAdNetwork::ShowRewardedVideo(const std::string& unitId) {
  Impl& impl = *impl_;
  impl.Debug("show rewarded video", unitId);
  std::weak_ptr<Impl> weak = impl_;
  if (!IsRewardedVideoReady(unitId)) {
    impl.Submit(0, [weak, unitId](std::mt19937&) {
      Report(weak, [unitId](Impl& impl) {
        if (impl.videoListener) impl.videoListener->onRewardedVideoAdPlayFail(unitId, "not_ready", "no video is ready");
      });
    });
    return;
  }
  impl.videos[unitId] = State::None;
  const AdCallbackInfo info{kNetworkName, unitId, ++impl.shows};
  const float failRate = impl.settings.showFailRate;
  const int rewardReports = impl.settings.rewardReports;
  AdOverlay::Ad ad{AdOverlay::Kind::RewardedVideo, "Garden Drop", "Match the seeds, grow the orchard!",
                   impl.settings.videoSeconds, impl.settings.autoClose};
  // Each report of a shown video goes through the worker like a network's would.
  auto later = [weak](std::function<void(Impl&)> report) {
    if (auto alive = weak.lock()) {
      alive->Submit(0, [weak, report = std::move(report)](std::mt19937&) { Report(weak, report); });
    }
  };
  impl.Submit(0, [weak, unitId, info, failRate, rewardReports, ad, later](std::mt19937& rng) {
    const bool fail = Draw(rng) < failRate;
    Report(weak, [unitId, info, fail, rewardReports, ad, later](Impl& impl) {
      if (fail) {
        if (impl.videoListener)
          impl.videoListener->onRewardedVideoAdPlayFail(unitId, "play_failed", "the video could not be played");
        return;
      }
      // Play end and rewards share one report, so the end always comes first and nothing slips
      // between them. With rewardReports at 2 the listener gets onReward twice for the same show
      // number; with 0 it gets none.
      auto finished = [unitId, info, rewardReports, later] {
        later([unitId, info, rewardReports](Impl& impl) {
          if (!impl.videoListener) return;
          impl.videoListener->onRewardedVideoAdPlayEnd(unitId, info);
          for (int i = 0; i < rewardReports; ++i) impl.videoListener->onReward(unitId, info);
        });
      };
      // Passes the overlay's watched flag on as isReward; the close itself triggers no onReward.
      auto closed = [unitId, info, later](bool watched) {
        later([unitId, info, watched](Impl& impl) {
          if (impl.videoListener) impl.videoListener->onRewardedVideoAdPlayClosed(unitId, watched, info);
        });
      };
      AdOverlay::Open(ad, finished, closed);
      if (impl.videoListener) impl.videoListener->onRewardedVideoAdPlayStart(unitId, info);
    });
  });
}

}  // namespace sdk
