/*
 * Checks how queued mouse and touch events turn into per-frame button, pointer and touch state.
 * Events are injected or built as SDL events, wait in a queue, and take effect when Input::Sample
 * runs. Tests call Sample through Frames, which spells the state of button 0 as one letter per
 * sample; the last test lets the installed World hook do it instead. Input state is shared by the
 * process, so it is reset around each test.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

using namespace eng;

namespace {
class InputTest : public ::testing::Test {
 public:
  void SetUp() override {
    Input::Reset();
    // The expected positions depend on this size: SDL counts y from the top, so y becomes 960
    // minus y, and finger coordinates are fractions of 540 and 960.
    Screen::SetSize(540, 960);
  }
  void TearDown() override { Input::Reset(); }

  // "D" went down, "H" held, "U" went up, "-" nothing: button 0 after each of n samples.
  static std::string Frames(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
      Input::Sample();
      bool d = Input::GetMouseButtonDown(0), h = Input::GetMouseButton(0), u = Input::GetMouseButtonUp(0);
      // A question mark stands for a contradiction, down without held or up while still held, and
      // so fails the string comparison.
      out += d ? (h ? "D" : "?") : u ? (h ? "?" : "U") : h ? "H" : "-";
    }
    return out;
  }
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so the fields of the member that matches the type must be the ones
    // filled in.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
      e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = button;
    }
    return e;
  }
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
  }
};
}  // namespace

TEST_F(InputTest, DownAndUpLastOneFrameEachEvenWhenQueuedTogether) {
  struct Case {
    const char* name;
    std::function<void()> feed;
    std::string frames;
  } cases[] = {
      {"press, later release", [] { Input::InjectPress({1, 1}); }, "DHHH"},
      {"press and release in one frame", [] { Input::InjectPress({1, 1}), Input::InjectRelease(); }, "DU--"},
      {"tap twice in one frame", [] { for (int i = 0; i < 2; ++i) Input::InjectPress({1, 1}), Input::InjectRelease(); },
       "DUDU"},
      {"release without a press", [] { Input::InjectRelease(); }, "----"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case leaves the button held, which would spoil the next one without a reset.
    Input::Reset();
    c.feed();
    // One press or release of a button takes effect per sample, so two taps queued together spread
    // over four: DUDU.
    EXPECT_EQ(Frames(4), c.frames);
  }
}

TEST_F(InputTest, SdlMouseEventsBecomeTheLowerLeftPointer) {
  SDL_Event down = Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  Input::HandleSdlEvent(down);
  EXPECT_FALSE(Input::GetMouseButton(0));  // queued until the frame samples
  EXPECT_EQ(Frames(1), "D");
  // The y of 20 from the top becomes 960 - 20 = 940.
  EXPECT_EQ(Input::mousePosition(), Vector3(10, 940, 0));
  EXPECT_EQ(Input::FirstTouchPosition(), Vector2(10, 940));
  EXPECT_EQ(Input::touchCount(), 0);  // a mouse is not a touch

  SDL_Event move = Mouse(SDL_MOUSEMOTION, 30, 960);
  Input::HandleSdlEvent(move);
  SDL_Event right = Mouse(SDL_MOUSEBUTTONDOWN, 30, 960, 0, SDL_BUTTON_RIGHT);
  Input::HandleSdlEvent(right);
  EXPECT_EQ(Frames(1), "H");
  // Move and right press apply in the same sample, as they do not compete for one button. SDL's
  // right button is index 1 here.
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::mousePosition(), Vector3(30, 0, 0));

  // Losing the window lets go of everything held: that release would never arrive.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Input::HandleSdlEvent(focus);
  EXPECT_EQ(Frames(1), "U");
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
}

TEST_F(InputTest, FingersAreTouchesAndTheFirstOneIsThePointer) {
  Input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  SDL_Event synthetic = Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID);  // SDL's copy: ignored
  Input::HandleSdlEvent(synthetic);
  EXPECT_EQ(Frames(1), "D");
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  // SDL ids 7 and 9 are mapped to small numbers in order of arrival, 0 and 1.
  EXPECT_EQ(t.fingerId, 0);
  // 0.5 * 540 = 270 and 960 - 0.25 * 960 = 720.
  EXPECT_EQ(t.position, Vector2(270, 720));
  EXPECT_EQ(Input::FirstTouchPosition(), Vector2(270, 720));

  Input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 9, 0.1f, 0.9f));  // a second finger: a touch, not the pointer
  EXPECT_EQ(Frames(1), "H");
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

  Input::HandleSdlEvent(Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f));
  Input::HandleSdlEvent(Finger(SDL_FINGERUP, 9, 0.1f, 0.9f));
  EXPECT_EQ(Frames(1), "H");
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::mousePosition(), Vector3(135, 480, 0));

  Input::HandleSdlEvent(Finger(SDL_FINGERUP, 7, 0.25f, 0.5f));
  EXPECT_EQ(Frames(1), "U");
  // An ended touch stays listed for the one sample that reports Ended. The second finger, which
  // ended a sample earlier, is already gone.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Frames(1), "-");
  EXPECT_EQ(Input::touchCount(), 0);

  // A tap within one frame still shows Began, then Ended; touches made from the mouse are ignored.
  Input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
  Input::HandleSdlEvent(Finger(SDL_FINGERUP, 3, 0.5f, 0.5f));
  Input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
  EXPECT_EQ(Frames(1), "D");
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Frames(1), "U");
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Frames(1), "-");
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, InstalledHookSamplesAtTheStartOfEachFrame) {
  Input::Install();
  Input::InjectPress({5, 5});
  Input::InjectRelease();
  World::Get().RunFrame(0.02f);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  World::Get().RunFrame(0.02f);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // The hook sits on the shared World, so leaving it installed would affect later tests.
  Input::Uninstall();
  EXPECT_FALSE(Input::Installed());
}
