#pragma once
// Test recorder for web views: install with WebView::SetMaker(FakeWebView::Maker()); every web view made
// is a FakeWebView that keeps what it was asked and lets the test finish pages and send messages.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "sdk/WebView.h"

namespace sdk {

class FakeWebView : public eng::Component, public WebView {
 public:
  void SetFrame(eng::RectTransform* rect) override { frame = rect; }
  void UpdateFrame() override { ++frameUpdates; }
  void Load(const std::string& address) override { loads.push_back(address); }
  void AddPageFinished(PageFinished h) override { pageFinished.push_back(std::move(h)); }
  void AddMessageReceived(MessageReceived h) override { messageReceived.push_back(std::move(h)); }
  void AddUrlScheme(const std::string& scheme) override { schemes.push_back(scheme); }
  void Show() override { shown = true; }
  void Hide() override { shown = false; }
  bool IsShown() const override { return shown; }

  // What the platform would report, to every handler attached.
  void FinishPage(int status) {
    auto handlers = pageFinished;
    for (auto& h : handlers) h(status);
  }
  void SendMessage(const std::string& link) {
    WebViewMessage m;
    if (!ParseWebViewMessage(link, m)) return;
    auto handlers = messageReceived;
    for (auto& h : handlers) h(m);
  }

  static Maker MakeFakes() {
    return [](eng::GameObject* obj) -> WebView* { return obj->AddComponent<FakeWebView>(); };
  }

  eng::RectTransform* frame = nullptr;
  int frameUpdates = 0;
  std::vector<std::string> loads, schemes;
  std::vector<PageFinished> pageFinished;
  std::vector<MessageReceived> messageReceived;
  bool shown = false;
};

}  // namespace sdk
