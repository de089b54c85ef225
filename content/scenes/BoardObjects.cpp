// The leaderboard's objects of a run scene: the LeaderBoard singleton that result texts report to (it signs
// in when the scene is the endless one) and the board button, bottom left, mirroring the view switch.
#include <cmath>
#include <vector>

#include "content/Build.h"
#include "content/scenes/BoardObjects.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/progression/LeaderBoard.h"

namespace content {
namespace {
using eng::Color;

// A gold cup with two handles on a stand, 128×128, painted once, when first drawn.
const eng::Sprite& TrophySprite() {
  static const eng::Sprite sprite(std::make_shared<eng::Texture>(128, 128, [] {
    const int n = 128, ss = 4;
    auto inside = [](float u, float v) {
      const bool bowl = v <= 0.62f && v >= -0.12f && (u * u) / (0.5f * 0.5f) + ((v - 0.62f) * (v - 0.62f)) / (0.74f * 0.74f) <= 1;
      const bool rim = std::fabs(u) <= 0.56f && v >= 0.56f && v <= 0.68f;
      const float hx = std::fabs(u) - 0.5f, hy = v - 0.34f, hr = std::sqrt(hx * hx + hy * hy);
      const bool handle = std::fabs(u) > 0.42f && hr >= 0.13f && hr <= 0.22f;
      const bool stem = std::fabs(u) <= 0.08f + 0.1f * std::max(0.0f, -0.3f - v) && v >= -0.5f && v <= -0.05f;
      const bool base = std::fabs(u) <= 0.36f && v >= -0.76f && v <= -0.52f;
      return bowl || rim || handle || stem || base;
    };
    std::vector<uint8_t> px(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        int hits = 0;
        for (int sy = 0; sy < ss; ++sy)
          for (int sx = 0; sx < ss; ++sx) {
            const float u = (x + (sx + 0.5f) / ss) / n * 2 - 1, v = (y + (sy + 0.5f) / ss) / n * 2 - 1;
            hits += inside(u, v) ? 1 : 0;
          }
        const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
        // Lit from the upper left, with a soft shine on the bowl.
        Color c = eng::Lerp(Color::Hex(0xD9901A), Color::Hex(0xFFD34D), eng::Clamp01(0.55f - 0.5f * u + 0.2f * v));
        const float shine = eng::Clamp01(1 - std::sqrt((u + 0.2f) * (u + 0.2f) + (v - 0.3f) * (v - 0.3f)) / 0.2f);
        c = eng::Lerp(c, Color::Hex(0xFFF4C2), shine * 0.7f);
        uint8_t* p = &px[(size_t(y) * n + x) * 4];
        p[0] = uint8_t(std::lround(c.r * 255)), p[1] = uint8_t(std::lround(c.g * 255));
        p[2] = uint8_t(std::lround(c.b * 255)), p[3] = uint8_t(std::lround(255.0f * hits / (ss * ss)));
      }
    return px;
  }));
  return sprite;
}
}  // namespace

eng::Button* LeaderboardButton(eng::Transform* parent, eng::Vector2 anchor, eng::Vector2 pos) {
  eng::Image* back = UiImage("LeaderboardButton", parent, anchor, {92, 92}, pos, Color(1, 1, 1, 0.8f), 46);
  eng::Image* icon = UiImage("Icon", &back->transform(), {0.5f, 0.5f}, {50, 50}, {0, 9}, Color::White());
  icon->SetSprite(TrophySprite());
  icon->SetRaycastTarget(false);
  UiText("Label", &back->transform(), {0.5f, 0.5f}, {90, 26}, {0, -28}, "BOARD", 17, Color::Hex(0x3A4060))->SetBold(true);
  auto* button = back->gameObject()->AddComponent<eng::Button>();
  button->onClick.AddListener([] {
    if (LeaderBoard* board = LeaderBoard::TryInstance()) board->showLeaderboard();
  });
  return button;
}

void BuildBoardObjects() {
  eng::GameObject::Create("LeaderBoard")->AddComponent<LeaderBoard>();
  // A canvas of its own, under the scene's screens: a result panel covers the button.
  eng::GameObject* canvasGo = eng::GameObject::Create("BoardCanvas");
  canvasGo->SetLayer(eng::layers::UI);
  auto* canvas = canvasGo->AddComponent<eng::Canvas>();
  canvas->SetScaleMode(eng::Canvas::ScaleMode::FitInside);
  canvas->SetSortingOrder(-1);
  LeaderboardButton(&canvasGo->transform(), {0, 0}, {66, 66});
}

}  // namespace content
