/*
 * Checks that an input recording survives its text form, that damaged text is refused with a line
 * number and a reason, and that a replay reproduces the recorded frames. The text tests use just
 * Format and Parse and touch no engine state. The replay test drives the shared Input, Time and
 * World: it records injected events over three frames, resets input and clock, then runs three
 * more frames with nothing but the recording as a source.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecord.h"

using namespace eng;

namespace {
const char* kHeader = "leapling-input 1\nseed 7\nscene Sci-Fi City\nsize 540 960\ndt 0.0166666675\nframes 100\n";
}

TEST(InputRecordText, EveryKindOfEventSurvivesTheTextExactly) {
  InputRecording r;
  r.seed = 18446744073709551615ull;  // a seed the command line took from a negative number
  r.scene = "Pirate Island";
  r.width = 720, r.height = 1280;
  r.fixedDt = 1.0f / 60;
  r.frames = 500;
  const InputEvent::Kind kinds[] = {InputEvent::Down, InputEvent::Up, InputEvent::Motion, InputEvent::FingerDown,
                                    InputEvent::FingerUp, InputEvent::FingerMotion, InputEvent::CancelAll,
                                    InputEvent::KeyDown, InputEvent::KeyUp, InputEvent::PadDown, InputEvent::PadUp,
                                    InputEvent::PadsGone};
  long frame = 3;
  for (InputEvent::Kind k : kinds) {
    InputEvent e{k};
    // Key and pad events get a button code from their own enum, since Parse checks the button
    // against the kind of event.
    e.button = k == InputEvent::KeyDown ? int(Key::Shift) : k == InputEvent::PadUp ? int(PadButton::DpadRight) : 0;
    // This is minus 2 to the power 62, which a 32-bit finger id could not hold.
    e.finger = k == InputEvent::FingerDown ? -4611686018427387904LL : 0;
    e.pos = {270.1f / 3, 1e-7f};  // floats that a short decimal would round
    // Frames rise from 3 to 14, since Parse refuses frames that go backwards or pass the
    // recording's end at 500.
    r.items.push_back({frame++, e});
  }
  InputRecording back;
  std::string error;
  ASSERT_TRUE(InputRecord::Parse(InputRecord::Format(r), back, error)) << error;
  EXPECT_EQ(back.seed, r.seed);
  EXPECT_EQ(back.scene, r.scene);
  EXPECT_EQ(back.width, 720);
  EXPECT_EQ(back.height, 1280);
  EXPECT_EQ(back.fixedDt, r.fixedDt);
  EXPECT_EQ(back.frames, 500);
  ASSERT_EQ(back.items.size(), r.items.size());
  for (size_t i = 0; i < r.items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back.items[i].frame, r.items[i].frame);
    EXPECT_EQ(back.items[i].event.kind, r.items[i].event.kind);
    EXPECT_EQ(back.items[i].event.button, r.items[i].event.button);
    EXPECT_EQ(back.items[i].event.finger, r.items[i].event.finger);
    EXPECT_EQ(back.items[i].event.pos.x, r.items[i].event.pos.x);  // bit for bit, or the replay drifts
    EXPECT_EQ(back.items[i].event.pos.y, r.items[i].event.pos.y);
  }
}

TEST(InputRecordText, DamagedOrForeignTextIsRefusedWithTheLineAndWhy) {
  const std::string h = kHeader;
  // The number that opens an error is the line of the text. The two cases with a zero byte pass an
  // explicit length, 33 and 28, because a plain literal would end at that byte. A width or height
  // of 4294967296 is one past the 32-bit range, and 1e40 is beyond what a float can hold.
  struct Case {
    std::string text;
    const char* error;
  } const cases[] = {
      {"", "empty file, not an input recording"},
      {"wait 1\nhold 270 600 1.2\n", "1: not a Leapling input recording"},
      {"\x89PNG\r\n\x1a\n", "1: not a Leapling input recording"},
      {"leapling-input 2\n", "1: recording version '2' is not supported (this game reads version 1)"},
      {"leapling-input one\n", "1: recording version 'one' is not supported"},
      {"leapling-input 1\nseed 7\n5 down 0 0 1 1\n", "3: an event before the header's seed, scene, size, dt and frames"},
      {"leapling-input 1\nseed 7\n", "2: the header needs seed, scene, size, dt and frames"},
      {"leapling-input 1\nseed -1\n", "2: expected 'seed N'"},
      {"leapling-input 1\nsize 540 4294967296\n", "2: expected 'size WIDTH HEIGHT'"},
      {"leapling-input 1\ndt 0\n", "2: expected 'dt SECONDS'"},
      {"leapling-input 1\ndt nan\n", "2: expected 'dt SECONDS'"},
      {h + "5 down 0 0 1\n", "7: expected 'FRAME KIND BUTTON FINGER X Y'"},
      {h + "5 jump 0 0 1 1\n", "7: unknown event 'jump'"},
      {h + "9 down 0 0 1 1\n5 up 0 0 1 1\n", "8: frames go backwards"},
      {h + "101 down 0 0 1 1\n", "7: frame 101 is after the recording's end (100)"},
      {h + "5 keydown 10 0 1 1\n", "7: bad button '10' for 'keydown'"},
      {h + "5 down -1 0 1 1\n", "7: bad button '-1' for 'down'"},
      {h + "5 down 0 0 inf 1\n", "7: bad position"},
      {h + "5 down 0 0 1 1e40\n", "7: bad position"},
      {h + "-5 down 0 0 1 1\n", "7: bad frame '-5'"},
      {h + "50 down 0 0 1 1\nframes 10\n", "8: the header gives 'frames' twice"},
      {h + "seed 8\n", "7: the header gives 'seed' twice"},
      {"leapling-input 1\nscene Sci-Fi City\r\r\n", "2: a scene name holds no control characters"},
      {std::string("leapling-input 1\ndt 0.01\0garbage\n", 33), "2: expected 'dt SECONDS'"},
      {std::string("leapling-input 1\nframes 12\0\n", 28), "2: expected 'frames N'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    InputRecording out;
    std::string error;
    EXPECT_FALSE(InputRecord::Parse(c.text, out, error));
    // Searching backwards from position 0 makes this a prefix test, so a case may give just the
    // start of a message, as the one for version 'one' does.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    // Holds even when a good event came first: in the case with frames 9 and 5 the event at 9 must
    // not be left in the output.
    EXPECT_TRUE(out.items.empty());
  }
}

TEST(InputRecordReplay, RecordedEventsComeBackAtTheirFrames) {
  Input::Reset();
  Input::Install();
  Time::Reset();
  InputRecord::StartRecording();
  // A press and release queued in one frame apply over two: the recording keeps when each applied.
  Input::InjectPress({10, 20});
  Input::InjectRelease();
  World::Get().RunFrame(1.0f / 60);
  World::Get().RunFrame(1.0f / 60);
  Input::InjectKey(Key::Tab, true);
  World::Get().RunFrame(1.0f / 60);
  InputRecording r;
  r.frames = 3;
  r.items = InputRecord::StopRecording();
  // The press yields the first two items, the release the third and the key the fourth.
  ASSERT_EQ(r.items.size(), 4u);
  EXPECT_LT(r.items[1].frame, r.items[2].frame) << "the release waited for the next frame";

  // The replay has to start from the same reset clock and input as the recording did, or the
  // stored frames would not line up with the ones run here.
  Input::Reset();
  Time::Reset();
  InputRecord::StartReplay(r);
  bool down[3] = {}, up[3] = {}, key[3] = {};
  for (int f = 0; f < 3; ++f) {
    World::Get().RunFrame(1.0f / 60);
    down[f] = Input::GetMouseButtonDown(0);
    up[f] = Input::GetMouseButtonUp(0);
    key[f] = Input::GetKeyDown(Key::Tab);
  }
  InputRecord::StopReplay();
  Input::Uninstall();
  // Expected per frame: down in the first, up in the second, Tab in the third, just as they
  // applied while recording.
  EXPECT_TRUE(down[0] && !down[1] && !down[2]);
  EXPECT_TRUE(!up[0] && up[1] && !up[2]);
  EXPECT_TRUE(!key[0] && !key[1] && key[2]);
}
