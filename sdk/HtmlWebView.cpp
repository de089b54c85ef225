/*
 * Fetches one HTML page and its images on worker threads, then lays it out and shows it as a
 * texture on a canvas that follows a UI rectangle. Load numbers the request and queues the fetch;
 * the answer returns to the main thread, where the page is built in loading_ while its images are
 * fetched and counted down. Finish then moves it to painter_, paints it and tells the handlers.
 * Answers carry their load's number, so those of a superseded load are dropped. Until Finish runs,
 * the previous page stays visible and clickable.
 */
#include "sdk/HtmlWebView.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "sdk/HtmlPainter.h"

namespace sdk {
namespace {

// Two workers for every web view of the process, so that one slow page holds up at most half the fetching.
// Jobs block on the network; what they learn is posted to the main thread by the job itself.
class Fetcher {
 public:
  static Fetcher& Get() {
    static Fetcher fetcher;
    return fetcher;
  }
  void Add(std::function<void(const std::atomic<bool>& stop)> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }
  ~Fetcher() {
    stop_ = true;
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }

 private:
  // The threads start in the body, when the mutex, the queue and stop_ are all constructed,
  // because Run uses them at once.
  Fetcher() {
    for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { Run(); });
  }
  void Run() {
    for (;;) {
      std::function<void(const std::atomic<bool>&)> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        // Tested before the queue, so jobs still waiting at shutdown are dropped rather than run.
        if (stop_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // Runs outside the lock, so a slow fetch blocks neither Add nor the other worker.
      job(stop_);
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void(const std::atomic<bool>&)>> jobs_;
  std::vector<std::thread> threads_;
  std::atomic<bool> stop_{false};
};

// Compares the media type without its parameters: "Text/HTML ; charset=utf-8" is cut to "Text/HTML
// ", then lowered and trimmed to "text/html". An empty type is not HTML.
bool IsHtml(std::string type) {
  type = type.substr(0, type.find(';'));
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  while (!type.empty() && type.back() == ' ') type.pop_back();
  return type == "text/html" || type == "application/xhtml+xml";
}

// The largest picture a page may bring (pixels), so a small file cannot unpack into a huge one.
constexpr long kMaxImagePixels = 4096L * 4096L;

}  // namespace

HtmlWebView::HtmlWebView() { imageLimits_.maxBytes = 2 * 1024 * 1024; }
// Defined here because the header only forward-declares HtmlPainter, and the unique_ptr members
// need the complete type to delete it.
HtmlWebView::~HtmlWebView() = default;

void HtmlWebView::Awake() {
  eng::GameObject* canvasObj = eng::GameObject::Create("WebViewCanvas", &transform());
  canvasObj->SetLayer(eng::layers::UI);
  auto* canvas = canvasObj->AddComponent<eng::Canvas>();
  // Constant pixel size at factor 1 makes a canvas unit one screen pixel, so LateUpdate can copy
  // the frame's rectangle across unscaled.
  canvas->SetScaleMode(eng::Canvas::ScaleMode::ConstantPixelSize);
  canvas->SetConstantScaleFactor(1);
  canvas->SetSortingOrder(kSortingOrder);
  eng::GameObject* pageObj = eng::GameObject::Create("Page", &canvasObj->transform());
  pageObj->SetLayer(eng::layers::UI);
  pageObj->AddComponent<eng::RectTransform>()->Place({0, 0}, {0, 0}, {0, 0}, {0, 0});
  auto* image = pageObj->AddComponent<eng::Image>();
  image->SetColor(eng::Color(1, 1, 1, 0));  // nothing painted yet
  texture_ = std::make_shared<eng::Texture>(1, 1, std::vector<uint8_t>(4, 0));
  image->SetSprite(eng::Sprite(texture_));
  canvas_ = canvasObj;
  image_ = image;
  canvasObj->SetActive(false);
}

void HtmlWebView::OnDestroy() { ++load_; }  // answers still on their way find the view gone anyway

void HtmlWebView::SetFrame(eng::RectTransform* rect) { frame_ = rect; }

// Moves the page to its frame now instead of at the next LateUpdate. Pending canvas layout is
// forced first, or the frame's old rectangle would be read.
void HtmlWebView::UpdateFrame() {
  if (eng::Canvas::LayoutDirty()) eng::Canvas::ForceUpdateCanvases();
  LateUpdate();
}

void HtmlWebView::LateUpdate() {
  eng::RectTransform* frame = frame_.Get();
  eng::Image* image = image_.Get();
  if (frame == nullptr || image == nullptr) return;
  const eng::Rect r = frame->GetWorldRect();
  auto* rt = image->GetComponent<eng::RectTransform>();
  const eng::Vector2 size{r.width, r.height}, pos{r.x, r.y};
  if (rt->sizeDelta().x != size.x || rt->sizeDelta().y != size.y) rt->SetSizeDelta(size);
  const eng::Vector2 at = rt->anchoredPosition();
  if (at.x != pos.x || at.y != pos.y) rt->SetAnchoredPosition(pos);
  // A frame that changed size (the window was resized) gets the page laid out for it, not stretched.
  const int w = int(r.width + 0.5f), h = int(r.height + 0.5f);
  // Compares whole pixels, so a change from 320 to 320.3 causes no new layout. This also catches a
  // frame resized during a load, since that page was laid out at the size Load measured.
  if (painter_ && w >= 1 && h >= 1 && (w != painter_->width() || h != painter_->height())) {
    painter_->Resize(w, h);
    Paint();
  }
}

void HtmlWebView::AddUrlScheme(const std::string& scheme) {
  std::string s = scheme;
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  // Stored in lower case and once only, so adding "MyApp" after "myapp" changes nothing. ClickPage
  // looks for an exact match here.
  if (std::find(schemes_.begin(), schemes_.end(), s) == schemes_.end()) schemes_.push_back(s);
}

void HtmlWebView::Show() {
  shown_ = true;
  if (eng::GameObject* c = canvas_.Get()) c->SetActive(true);
}

// Switches off only the canvas: the page and any load under way are kept, so Show needs no new
// fetch.
void HtmlWebView::Hide() {
  shown_ = false;
  if (eng::GameObject* c = canvas_.Get()) c->SetActive(false);
}

// Starts a load and supersedes the one before. An older fetch still runs to its end on its worker,
// but its number no longer matches, so its answer is ignored.
void HtmlWebView::Load(const std::string& address) {
  const long load = ++load_;
  address_ = address;
  loading_.reset();
  imagesDue_ = 0;
  // The page is laid out at the frame's size on screen (pixels); without a frame, a banner-like default.
  pageWidth_ = 320, pageHeight_ = 100;
  if (eng::RectTransform* frame = frame_.Get()) {
    const eng::Rect r = frame->GetWorldRect();
    if (r.width >= 1 && r.height >= 1) pageWidth_ = int(r.width + 0.5f), pageHeight_ = int(r.height + 0.5f);
  }
  // The job holds a handle and copies, not the bare view, because the view may be destroyed while
  // the job waits. The handle is resolved only on the main thread.
  Fetcher::Get().Add([h = eng::Handle<HtmlWebView>(this), load, address, limits = pageLimits_](const std::atomic<bool>& stop) {
    HttpAnswer answer = HttpGet(address, limits, &stop);
    if (stop) return;
    eng::MainThreadQueue::Post([h, load, a = std::move(answer)]() mutable {
      if (HtmlWebView* v = h.Get()) v->PageArrived(load, std::move(a));
    });
  });
}

void HtmlWebView::PageArrived(long load, HttpAnswer answer) {
  if (load != load_) return;  // superseded by a later load
  if (!answer.ok) {
    // A server that is down stays down for a while: one warning per reason, the repeats at debug level.
    static std::string lastFailure;
    if (answer.error != lastFailure) {
      eng::Log::Warning("web view: {} not loaded: {}", address_, answer.error);
      lastFailure = answer.error;
    } else {
      eng::Log::Debug("web view: {} not loaded: {}", address_, answer.error);
    }
    Finish(kFailed);
    return;
  }
  // Redirects end here too, since HttpGet follows none; the handlers get the server's own status,
  // while kFailed stands for no usable answer.
  if (answer.status != 200) {
    eng::Log::Info("web view: {} answered {}", address_, answer.status);
    Finish(answer.status);
    return;
  }
  if (!IsHtml(answer.contentType)) {
    eng::Log::Warning("web view: {} refused: not HTML ({})", address_,
                      answer.contentType.empty() ? "no content type" : answer.contentType);
    Finish(kFailed);
    return;
  }
  loading_ = std::make_unique<HtmlPainter>(address_);
  if (!loading_->Layout(answer.body, pageWidth_, pageHeight_)) {
    eng::Log::Warning("web view: {} refused: no document could be made of it", address_);
    loading_.reset();
    Finish(kFailed);
    return;
  }
  std::vector<std::string> images;
  // rfind with position 0 is a prefix test; addresses of other schemes are never queued.
  for (const std::string& a : loading_->imageAddresses())
    if (a.rfind("http://", 0) == 0 || a.rfind("https://", 0) == 0) images.push_back(a);
  if (int(images.size()) > kMaxImages) {
    eng::Log::Warning("web view: {} asks for {} images; the first {} are fetched", address_, images.size(), kMaxImages);
    images.resize(kMaxImages);
  }
  // Must equal the number of jobs queued below, so it is taken after the trimming. The answers are
  // posted to this same thread and cannot count down before this method returns.
  imagesDue_ = int(images.size());
  if (imagesDue_ == 0) {
    Finish(200);
    return;
  }
  for (const std::string& image : images) {
    // Except at shutdown, each job posts one answer, failed or not; without that the count would
    // never reach zero and the page would never finish.
    Fetcher::Get().Add([h = eng::Handle<HtmlWebView>(this), load, image, limits = imageLimits_](const std::atomic<bool>& stop) {
      HttpAnswer answer = HttpGet(image, limits, &stop);
      if (stop) return;
      DecodedImage decoded;
      bool ok = answer.ok && answer.status == 200;
      // A 404 is a complete answer with no error text, so the log reason becomes "status 404".
      if (!ok && answer.error.empty()) answer.error = "status " + std::to_string(answer.status);
      if (ok) {
        int w = 0, h2 = 0, n = 0;
        // The final 4 asks for RGBA whatever the file holds, so a 100×50 picture gives 20,000
        // bytes.
        stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(answer.body.data()), int(answer.body.size()),
                                            &w, &h2, &n, 4);
        if (px == nullptr || long(w) * h2 > kMaxImagePixels) {
          ok = false;
          answer.error = px == nullptr ? std::string("not a PNG or JPEG picture") : "larger than 4096x4096";
        } else {
          decoded.width = w, decoded.height = h2;
          decoded.rgba.assign(px, px + std::size_t(w) * h2 * 4);
        }
        if (px) stbi_image_free(px);
      }
      eng::MainThreadQueue::Post([h, load, image, ok, error = answer.error, d = std::move(decoded)]() mutable {
        if (HtmlWebView* v = h.Get()) {
          if (!ok) eng::Log::Warning("web view: image {} not shown: {}", image, error);
          v->ImageArrived(load, image, ok, d);
        }
      });
    });
  }
}

// A failed image still counts down, so the page finishes with 200 and is merely shown without it.
void HtmlWebView::ImageArrived(long load, const std::string& address, bool ok, DecodedImage& image) {
  if (load != load_ || !loading_) return;
  if (ok) loading_->SetImage(address, std::move(image));
  if (--imagesDue_ == 0) Finish(200);
}

// Ends a load. The page is swapped in and painted, or cleared, before the handlers run, so page()
// already gives them the new state.
void HtmlWebView::Finish(int status) {
  if (status == 200 && loading_) {
    painter_ = std::move(loading_);
    painter_->Relayout();  // the images' sizes are known now
    Paint();
  } else if (status != 200) {
    // The view now holds the failed load, not the page before it.
    painter_.reset();
    loading_.reset();
    Paint();
  }
  const auto handlers = pageFinished_;  // a handler may attach another
  for (const auto& h : handlers) h(status);
}

void HtmlWebView::Paint() {
  eng::Image* image = image_.Get();
  if (image == nullptr) return;
  // With no page, or in a run that does not draw, zero alpha hides the image and the texture is
  // left alone.
  if (!painter_ || !eng::UiSystem::drawing()) {
    image->SetColor(eng::Color(1, 1, 1, 0));
    return;
  }
  std::vector<uint8_t> topDown;
  painter_->Paint(topDown);
  const int w = painter_->width(), h = painter_->height();
  std::vector<uint8_t> rows(topDown.size());
  const std::size_t stride = std::size_t(w) * 4;
  // Flips the rows, as the painter's first row is the top and the texture's is the bottom: at
  // height 100, row 0 takes source row 99.
  for (int y = 0; y < h; ++y) std::copy_n(topDown.data() + std::size_t(h - 1 - y) * stride, stride, rows.data() + std::size_t(y) * stride);
  texture_->SetPixels(w, h, std::move(rows));
  image->SetSprite(eng::Sprite(texture_));
  image->SetColor(eng::Color::White());
}

void HtmlWebView::OnPointerClick(const eng::PointerEventData& e) {
  eng::Image* image = image_.Get();
  if (image == nullptr || !painter_) return;
  const eng::Rect r = image->GetComponent<eng::RectTransform>()->GetWorldRect();
  if (r.width <= 0 || r.height <= 0) return;
  const int x = int((e.position.x - r.x) * painter_->width() / r.width);
  // Screen y grows upwards and page y downwards. For a 100-pixel page shown at y 200 with height
  // 100, a press at 290 gives page row 10.
  const int y = int((r.y + r.height - e.position.y) * painter_->height() / r.height);
  ClickPage(x, y);
}

void HtmlWebView::ClickPage(int x, int y) {
  if (!painter_) return;
  const std::string link = painter_->Click(x, y);
  if (link.empty()) return;
  WebViewMessage message;
  // The parse comes first because message.scheme is read only if it succeeded.
  if (!ParseWebViewMessage(link, message) ||
      std::find(schemes_.begin(), schemes_.end(), message.scheme) == schemes_.end()) {
    eng::Log::Info("web view: link {} not followed (the view shows one page)", link);
    return;
  }
  // Iterates over a copy, since a handler that adds another would invalidate the iterators of the
  // member vector.
  const auto handlers = messageReceived_;
  for (const auto& h : handlers) h(message);
}

}  // namespace sdk
