// The action keys and a gamepad's South button are the finger: the same frames of press, hold and release
// as the mouse, so the same charge.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

using namespace eng;

namespace {
SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat;
  return e;
}

// Button 0 after each of n samples: "D" down, "H" held, "U" up, "-" nothing.
std::string Frames(int n, const std::function<void(int frame)>& feed) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    feed(i);
    Input::Sample();
    bool d = Input::GetMouseButtonDown(0), h = Input::GetMouseButton(0), u = Input::GetMouseButtonUp(0);
    out += d ? "D" : u ? "U" : h ? "H" : "-";
  }
  return out;
}

class KeyPadTest : public ::testing::Test {
 public:
  void SetUp() override {
    Input::Reset();
    Screen::SetSize(540, 960);
  }
  void TearDown() override { Input::Reset(); }
};
}  // namespace

TEST_F(KeyPadTest, SpaceEnterPadAndMouseHoldTheSameFrames) {
  // Down at frame 1, up at frame 4 from every source.
  struct Case {
    const char* name;
    std::function<void(bool down)> send;
  } cases[] = {
      {"mouse", [](bool d) { d ? Input::InjectPress({100, 100}) : Input::InjectRelease(); }},
      {"space", [](bool d) { Input::HandleSdlEvent(KeyEvent(d ? SDL_KEYDOWN : SDL_KEYUP, SDL_SCANCODE_SPACE)); }},
      {"enter", [](bool d) { Input::HandleSdlEvent(KeyEvent(d ? SDL_KEYDOWN : SDL_KEYUP, SDL_SCANCODE_RETURN)); }},
      {"pad a", [](bool d) {
         SDL_Event e{};
         e.type = d ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
         e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
         Input::HandleSdlEvent(e);
       }},
  };
  for (const Case& c : cases) {
    Input::Reset();
    std::string frames = Frames(7, [&](int i) {
      if (i == 1) c.send(true);
      if (i == 4) c.send(false);
      // Key repeats of the held space are not new presses.
      if (i == 2) Input::HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 1));
    });
    EXPECT_EQ(frames, "-DHHU--") << c.name;
  }
}

TEST_F(KeyPadTest, ActionKeyPressesAtTheActionPointAndReleasesThere) {
  Input::InjectMove({10, 900});  // the mouse rests over a corner of the HUD
  Input::InjectKey(Key::Space, true);
  Input::Sample();
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  EXPECT_EQ(Input::FirstTouchPosition(), Vector2(270, 480));
  Input::InjectKey(Key::Space, false);
  Input::Sample();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::FirstTouchPosition(), Vector2(270, 480)) << "the release frame is still the key's";
  Input::Sample();
  EXPECT_EQ(Input::FirstTouchPosition(), Vector2(10, 900));
}

TEST_F(KeyPadTest, SecondSourceNeitherPressesAgainNorReleasesTheFirst) {
  std::string frames = Frames(8, [](int i) {
    if (i == 1) Input::InjectPress({5, 5});
    if (i == 2) Input::InjectKey(Key::Space, true);   // mouse already holds: no new press
    if (i == 3) Input::InjectKey(Key::Space, false);  // and its release is not the mouse's
    if (i == 5) Input::InjectRelease();
  });
  EXPECT_EQ(frames, "-DHHHU--");
}

TEST_F(KeyPadTest, WithUiFocusTheActionKeysAreKeysOnly) {
  Input::SetActionKeysPressPointer(false);
  std::string frames = Frames(4, [](int i) {
    if (i == 1) Input::InjectKey(Key::Return, true);
    if (i == 2) Input::InjectKey(Key::Return, false);
  });
  EXPECT_EQ(frames, "----");
  // A press that began as the finger still ends as one when the focus arrives meanwhile.
  Input::SetActionKeysPressPointer(true);
  frames = Frames(4, [](int i) {
    if (i == 1) Input::InjectPadButton(PadButton::South, true);
    if (i == 2) Input::SetActionKeysPressPointer(false);
    if (i == 3) Input::InjectPadButton(PadButton::South, false);
  });
  EXPECT_EQ(frames, "-DHU");
}

TEST_F(KeyPadTest, FocusLossAndUnpluggingLetGo) {
  Input::InjectPadButton(PadButton::South, true);
  Input::InjectKey(Key::Tab, true);
  Input::Sample();
  SDL_Event gone{};
  gone.type = SDL_CONTROLLERDEVICEREMOVED;
  gone.cdevice.which = 12345;
  Input::HandleSdlEvent(gone);
  Input::Sample();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetPadButtonUp(PadButton::South));
  EXPECT_TRUE(Input::GetKey(Key::Tab));
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Input::HandleSdlEvent(lost);
  Input::Sample();
  EXPECT_TRUE(Input::GetKeyUp(Key::Tab));
}

// SDL's virtual joystick stands in for a pad that is plugged in while the game runs.
TEST_F(KeyPadTest, HotPluggedVirtualPadCharges) {
  ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  Input::OpenGamepads();
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) GTEST_SKIP() << "no virtual joysticks in this SDL: " << SDL_GetError();
  auto pump = [] {
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) Input::HandleSdlEvent(e);
  };
  pump();
  EXPECT_EQ(Input::padCount(), 1);
  SDL_Joystick* joy = SDL_JoystickOpen(index);
  ASSERT_NE(joy, nullptr);
  std::string frames = Frames(6, [&](int i) {
    if (i == 1) SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
    if (i == 4) SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 0);
    pump();
  });
  EXPECT_EQ(frames, "-DHHU-");
  SDL_JoystickClose(joy);
  SDL_JoystickDetachVirtual(index);
  pump();
  EXPECT_EQ(Input::padCount(), 0);
  Input::CloseGamepads();
  SDL_Quit();
}

TEST_F(KeyPadTest, ScriptsHoldKeysAndPadButtons) {
  std::vector<ScriptedInput::Action> actions;
  std::string error;
  ASSERT_TRUE(ScriptedInput::Parse("key space 1.2\npad a 0.5\nkey enter 0\n", actions, error)) << error;
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[0].kind, ScriptedInput::Action::Key);
  EXPECT_EQ(actions[0].button, int(Key::Space));
  EXPECT_FLOAT_EQ(actions[0].seconds, 1.2f);
  EXPECT_EQ(actions[1].kind, ScriptedInput::Action::Pad);
  EXPECT_EQ(actions[1].button, int(PadButton::South));
  for (const char* bad : {"key space", "key hyperspace 1", "pad z 1", "key space -1", "pad a 1 2"})
    EXPECT_FALSE(ScriptedInput::Parse(bad, actions, error)) << bad;
}
