/*
 * Builds one overlay screen on first use, then shows, fills and hides it, with its handles kept in
 * a single static State. Open puts it into the waiting state and hands out a showing number. Fill
 * and ShowMessage must bring that number back; with an older number, or while the screen is
 * closed, they do nothing. Close hides the objects but keeps them for the next Open. State has no
 * lock, so these calls belong on one thread.
 */
#include "sdk/LeaderboardScreen.h"

#include <array>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/BackAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace sdk {
namespace {
using eng::Color;
using eng::GameObject;
using eng::Handle;
using eng::Vector2;

// Fill drops rows beyond this count. The card's height and the offsets in Build are fitted to ten
// rows.
constexpr int kRows = 10;
constexpr float kCardW = 480, kCardH = 880, kRowH = 46, kRowStep = 50;
const Color kInk = Color::Hex(0x2E3350);
const Color kSoftInk = Color::Hex(0x7A8099);
const Color kAccent = Color::Hex(0x5B6CFF);
const Color kRowTint = Color::Hex(0xF1F3FA);
const Color kOwnTint = Color::Hex(0xFFEDB8);

struct Row {
  Handle<GameObject> go;
  Handle<eng::Image> back, badge;
  Handle<eng::Text> rank, name, score;
};

// What outlives a call. Build sets all the handles; when root no longer yields an object, Open
// builds again and replaces them.
struct State {
  Handle<GameObject> root;
  Handle<eng::Button> close;
  Handle<eng::Text> status, ownLabel, ownNote;
  std::array<Row, kRows> rows;
  Row own;
  // Number of the latest Open, 0 before the first. It grows with each Open, so an earlier number
  // no longer matches.
  int showing = 0;
  std::string line;  // reused for labels
};
State& S() {
  static State s;
  return s;
}

eng::RectTransform* Element(const char* name, eng::Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos,
                            Vector2 pivot = {0.5f, 0.5f}) {
  GameObject* go = GameObject::Create(name, parent);
  go->SetLayer(eng::layers::UI);
  auto* rt = go->AddComponent<eng::RectTransform>();
  rt->Place(anchor, size, pos, pivot);
  return rt;
}
// Raycasts are switched off here so that decoration takes no presses; Build switches them on again
// for the card and the close button.
eng::Image* Box(const char* name, eng::Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos, Color c,
                float radius) {
  auto* img = Element(name, parent, anchor, size, pos)->gameObject()->AddComponent<eng::Image>();
  img->SetColor(c);
  img->SetCornerRadius(radius);
  img->SetRaycastTarget(false);
  return img;
}
eng::Text* Label(const char* name, eng::Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos, int fontSize,
                 Color c, eng::TextAnchor align = eng::TextAnchor::MiddleCenter, bool bold = false) {
  auto* t = Element(name, parent, anchor, size, pos)->gameObject()->AddComponent<eng::Text>();
  t->SetFontSize(fontSize);
  t->SetColor(c);
  t->SetAlignment(align);
  t->SetBold(bold);
  t->SetRaycastTarget(false);
  return t;
}

// y is the offset of the row's centre from the parent's top edge, negative downwards. A radius of
// half the height rounds the ends fully, and the 38-unit badge with radius 19 becomes a circle.
Row MakeRow(const char* name, eng::Transform* parent, float y) {
  Row r;
  eng::Image* back = Box(name, parent, {0.5f, 1}, {kCardW - 40, kRowH}, {0, y}, kRowTint, kRowH / 2);
  eng::Transform* t = &back->transform();
  r.go = back->gameObject();
  r.back = back;
  r.badge = Box("Badge", t, {0, 0.5f}, {38, 38}, {28, 0}, Color::Hex(0xDDE1EE), 19);
  r.rank = Label("Rank", &r.badge->transform(), {0.5f, 0.5f}, {60, 38}, {0, 0}, 19, kInk, eng::TextAnchor::MiddleCenter,
                 true);
  r.name = Label("Name", t, {0, 0.5f}, {230, kRowH}, {60, 0}, 23, kInk, eng::TextAnchor::MiddleLeft);
  // With the pivot on the left edge, x = 60 is where the name begins, not its middle. The badge,
  // centred at 28, ends at 47.
  r.name->rectTransform()->SetPivot({0, 0.5f});
  r.score = Label("Score", t, {1, 0.5f}, {150, kRowH}, {-20, 0}, 23, kInk, eng::TextAnchor::MiddleRight, true);
  r.score->rectTransform()->SetPivot({1, 0.5f});
  return r;
}

// 1234567 → "1,234,567".
void Grouped(std::string& out, std::int64_t v) {
  char digits[24];
  const bool negative = v < 0;
  unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  int n = 0;
  do {
    // Digits come lowest first, with a comma in each fourth slot: 1234567 is stored as "765,432,1"
    // and then copied out backwards.
    if (n % 4 == 3) digits[n++] = ',';
    digits[n++] = char('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (negative) out += '-';
  while (n > 0) out += digits[--n];
}

// Sets colours and boldness on each call, also to their plain values, because the same objects
// serve later answers and would otherwise keep an old highlight.
void SetRow(Row& r, const BoardScore& s, bool isOwn) {
  State& st = S();
  r.go->SetActive(true);
  // Chosen by rank, not by place on the screen, so the player's own row at the bottom gets a medal
  // colour too for ranks 1 to 3.
  const Color medal = s.rank == 1 ? Color::Hex(0xF5B940)
                      : s.rank == 2 ? Color::Hex(0xB9C2CF)
                      : s.rank == 3 ? Color::Hex(0xD9965F)
                                    : Color::Hex(0xDDE1EE);
  r.badge->SetColor(medal);
  r.rank->SetColor(s.rank <= 3 ? Color::White() : kInk);
  // Grouped appends, so the shared buffer has to be emptied before each number.
  st.line.clear();
  Grouped(st.line, s.rank);
  r.rank->SetText(st.line);
  // Longer ranks get a smaller font for the badge: 99 is drawn at 19, 100 at 16 and 1,000 at 13.
  r.rank->SetFontSize(s.rank >= 1000 ? 13 : s.rank >= 100 ? 16 : 19);
  r.name->SetText(s.playerName.empty() ? std::string_view("Player") : std::string_view(s.playerName));
  r.name->SetBold(isOwn);
  st.line.clear();
  Grouped(st.line, s.value);
  r.score->SetText(st.line);
  r.back->SetColor(isOwn ? kOwnTint : kRowTint);
}

void Build() {
  State& s = S();
  GameObject* root = GameObject::Create("LeaderboardScreen");
  root->SetLayer(eng::layers::UI);
  auto* canvas = root->AddComponent<eng::Canvas>();
  canvas->SetScaleMode(eng::Canvas::ScaleMode::FitInside);
  canvas->SetSortingOrder(900);  // over the game's screens, under the pause card
  eng::Transform* rt = &root->transform();

  // The dim takes every press that misses the card, so nothing below reacts while the board is up.
  GameObject* dim = GameObject::Create("Dim", rt);
  dim->SetLayer(eng::layers::UI);
  dim->AddComponent<eng::RectTransform>()->Stretch();
  dim->AddComponent<eng::Image>()->SetColor(Color(0.08f, 0.09f, 0.16f, 0.62f));

  eng::Image* card = Box("Card", rt, {0.5f, 0.5f}, {kCardW, kCardH}, {0, 0}, Color::White(), 30);
  card->SetRaycastTarget(true);
  eng::Transform* c = &card->transform();

  // The band's centre lies 59 below the card's top, half of its height of 118, so their top edges
  // meet.
  eng::Image* header = Box("Header", c, {0.5f, 1}, {kCardW, 118}, {0, -59}, kAccent, 30);
  // Squares the band's lower corners off against the white of the card.
  Box("HeaderFoot", &header->transform(), {0.5f, 0}, {kCardW, 30}, {0, 15}, kAccent, 0);
  Label("Trophy", &header->transform(), {0, 0.5f}, {70, 70}, {56, 4}, 46, Color::Hex(0xFFD36B))->SetText("\xE2\x98\x85");
  eng::Text* title = Label("Title", &header->transform(), {0.5f, 0.5f}, {300, 50}, {0, 16}, 38, Color::White(),
                           eng::TextAnchor::MiddleCenter, true);
  title->SetText("Leaderboard");
  Label("Subtitle", &header->transform(), {0.5f, 0.5f}, {320, 30}, {0, -26}, 20, Color(1, 1, 1, 0.85f))
      ->SetText("Best scores of all time");

  // Centre of the first row: header 118, gap 20 and half a row of 23 give -161. Row i sits at -161
  // - 50 * i, which puts the last one at -611.
  const float top = -118 - 20 - kRowH / 2;
  for (int i = 0; i < kRows; ++i) {
    char name[8] = "Row0";
    // Replaces the single digit, giving Row0 to Row9; this naming holds only while kRows is at
    // most 10.
    name[3] = char('0' + i);
    s.rows[i] = MakeRow(name, c, top - i * kRowStep);
  }
  // Lies across the place of the third row, so it is meant to be seen only while the rows are
  // hidden.
  s.status = Label("Status", c, {0.5f, 1}, {kCardW - 60, 120}, {0, top - 2 * kRowStep}, 26, kSoftInk);
  s.status->SetWrap(true);

  // -161 - 500 - 8 = -669, which leaves the divider 35 below the last row's bottom edge at -634.
  const float ownTop = top - kRows * kRowStep - 8;
  Box("Divider", c, {0.5f, 1}, {kCardW - 60, 2}, {0, ownTop}, Color::Hex(0xE3E6F0), 1);
  s.ownLabel = Label("YourRank", c, {0, 1}, {200, 30}, {30, ownTop - 22}, 20, kSoftInk, eng::TextAnchor::MiddleLeft, true);
  s.ownLabel->rectTransform()->SetPivot({0, 0.5f});
  s.ownLabel->SetText("YOUR RANK");
  s.own = MakeRow("OwnRow", c, ownTop - 62);
  // Shares its place with the own row; Fill shows one or the other, never both.
  s.ownNote = Label("OwnNote", c, {0.5f, 1}, {kCardW - 60, kRowH}, {0, ownTop - 62}, 21, kSoftInk);
  s.ownNote->SetText("No score yet: finish a run!");

  eng::Image* closeImage = Box("Close", c, {0.5f, 0}, {220, 62}, {0, 50}, kAccent, 31);
  closeImage->SetRaycastTarget(true);
  Label("Label", &closeImage->transform(), {0.5f, 0.5f}, {220, 62}, {0, 0}, 28, Color::White(),
        eng::TextAnchor::MiddleCenter, true)
      ->SetText("Close");
  auto* close = closeImage->gameObject()->AddComponent<eng::Button>();
  close->onClick.AddListener([] { LeaderboardScreen::Close(); });
  root->AddComponent<eng::BackAction>()->onBack.AddListener([] { LeaderboardScreen::Close(); });

  eng::DontDestroyOnLoad(root);
  s.root = root;
  s.close = close;
}

// Also hides the rows from n on, since an earlier answer may have left more of them active.
void ShowRows(int n) {
  State& s = S();
  for (int i = 0; i < kRows; ++i) s.rows[i].go->SetActive(i < n);
}
}  // namespace

int LeaderboardScreen::Open() {
  State& s = S();
  if (!s.root.Get()) Build();
  // Counted up even if the screen is already open, so answers still on their way to the previous
  // showing are dropped.
  ++s.showing;
  ShowRows(0);
  s.own.go->SetActive(false);
  s.ownLabel->gameObject()->SetActive(false);
  s.ownNote->gameObject()->SetActive(false);
  s.status->gameObject()->SetActive(true);
  s.status->SetText("Loading\xE2\x80\xA6");
  // Reopening moves it to the front: its back action becomes the newest.
  s.root->SetActive(false);
  s.root->SetActive(true);
  if (eng::EventSystem* es = eng::EventSystem::current()) es->SetSelected(s.close.Get());
  return s.showing;
}

void LeaderboardScreen::Fill(int showing, const ScoreData& data) {
  State& s = S();
  // If showing 1 is closed and the screen reopened as 2 before the first answer comes, Fill(1,
  // ...) stops here and leaves the waiting text of showing 2 alone.
  if (!IsOpen() || showing != s.showing) return;
  if (!data.valid) {
    ShowMessage(showing, "The leaderboard cannot be loaded right now");
    return;
  }
  const int n = int(std::min<size_t>(data.scores.size(), kRows));
  ShowRows(n);
  // The player's row is found by id, because another player may bear the same name. Without an own
  // score the pointer is null and no row is highlighted.
  const std::string* ownId = data.playerScore ? &data.playerScore->playerId : nullptr;
  for (int i = 0; i < n; ++i) SetRow(s.rows[i], data.scores[i], ownId && data.scores[i].playerId == *ownId);
  s.status->gameObject()->SetActive(n == 0);
  s.status->SetText("No scores yet");
  s.ownLabel->gameObject()->SetActive(true);
  s.own.go->SetActive(data.playerScore.has_value());
  s.ownNote->gameObject()->SetActive(!data.playerScore);
  if (data.playerScore) SetRow(s.own, *data.playerScore, true);
}

// Hides whatever an earlier Fill may have shown, so the message stands alone on the card.
void LeaderboardScreen::ShowMessage(int showing, std::string_view text) {
  State& s = S();
  if (!IsOpen() || showing != s.showing) return;
  ShowRows(0);
  s.own.go->SetActive(false);
  s.ownLabel->gameObject()->SetActive(false);
  s.ownNote->gameObject()->SetActive(false);
  s.status->gameObject()->SetActive(true);
  s.status->SetText(text);
}

// Leaves the showing number as it is: IsOpen being false is enough to stop late answers. Does
// nothing before the first Open, when there is no root.
void LeaderboardScreen::Close() {
  State& s = S();
  if (GameObject* r = s.root.Get()) r->SetActive(false);
}

// The root is created without a parent, so its own active flag decides.
bool LeaderboardScreen::IsOpen() {
  GameObject* r = S().root.Get();
  return r && r->activeSelf();
}

GameObject* LeaderboardScreen::Root() { return S().root.Get(); }

}  // namespace sdk
