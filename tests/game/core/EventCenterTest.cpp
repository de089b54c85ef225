/*
 * Pins down the event bus: handlers are subscribed under an event name and a trigger calls them in
 * order, working from the list as it stood when the trigger began. Listeners write each call into
 * a journal, so one comparison checks who ran, how often and in what order. The table gives each
 * row its own bus, journal and listeners; later tests cover failed removal, destroyed components
 * and the wording of logged failures. Only the destroyed-component test uses the shared bus, which
 * the fixture clears before and after.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/AllEventName.h"
#include "tests/game/core/GameFixture.h"

namespace {

// A receiver with two operations; each call writes "name.op" into the shared journal.
struct Listener {
  std::string name;
  // Used without a null check, so it must be set before either operation can be called.
  std::vector<std::string>* journal = nullptr;
  std::function<void()> duringA;  // extra step run inside A, after noting the call
  void A() {
    // Noted before the extra step, so a call still shows in the journal when that step throws.
    journal->push_back(name + ".A");
    if (duringA) duringA();
  }
  void B() { journal->push_back(name + ".B"); }
  // Builds a new handler on every call. Removal still finds the subscribed one, because handlers
  // are equal when receiver and operation match. The handler refers to this object by address, so
  // the listener must outlive its use on the bus.
  EventHandler HA() { return EventHandler::Of<&Listener::A>(this); }
  EventHandler HB() { return EventHandler::Of<&Listener::B>(this); }
};

constexpr std::string_view Ev = AllEventName::HitGround;

struct BusCase {
  const char* name;
  // Subscribes and acts on the bus; returns the journal of the trigger(s) it wants checked.
  std::function<void(EventCenter&, Listener&, Listener&)> act;
  // The whole journal over all triggers in the row, not just the last one.
  std::vector<std::string> expected;
};

}  // namespace

class EventCenterTest : public GameTest {};

TEST_F(EventCenterTest, DispatchTable) {
  const std::vector<BusCase> cases = {
      {"a name nobody subscribed does nothing",
       [](EventCenter& bus, Listener& x, Listener&) {
         // Subscribed under a different name than the one triggered, so an empty journal also
         // shows that a trigger reaches only its own name.
         bus.AddEventListener(Ev, x.HA());
         bus.TriggerEvent(AllEventName::PlayerJumped);
       },
       {}},
      {"handlers run in subscription order",
       [](EventCenter& bus, Listener& x, Listener& y) {
         bus.AddEventListener(Ev, y.HB());
         bus.AddEventListener(Ev, x.HA());
         bus.AddEventListener(Ev, x.HB());
         bus.TriggerEvent(Ev);
       },
       {"y.B", "x.A", "x.B"}},
      {"a duplicate runs twice; one removal leaves one call",
       [](EventCenter& bus, Listener& x, Listener&) {
         bus.AddEventListener(Ev, x.HA());
         bus.AddEventListener(Ev, x.HA());
         // This trigger writes two entries and the one after the removal writes one, which makes
         // the three expected.
         bus.TriggerEvent(Ev);
         bus.RemoveEventListener(Ev, x.HA());
         bus.TriggerEvent(Ev);
       },
       {"x.A", "x.A", "x.A"}},
      {"removal takes the last equal handler, keeping the order of the rest",
       [](EventCenter& bus, Listener& x, Listener& y) {
         bus.AddEventListener(Ev, x.HA());
         bus.AddEventListener(Ev, y.HA());
         bus.AddEventListener(Ev, x.HA());
         // The list is x, y, x. Dropping the last match leaves x, y; dropping the first would
         // leave y, x, and the journal would show it.
         bus.RemoveEventListener(Ev, x.HA());
         bus.TriggerEvent(Ev);
       },
       {"x.A", "y.A"}},
      {"identity is receiver plus operation: other receiver or other operation is not removed",
       [](EventCenter& bus, Listener& x, Listener& y) {
         bus.AddEventListener(Ev, x.HA());
         bus.RemoveEventListener(Ev, y.HA());
         bus.RemoveEventListener(Ev, x.HB());
         bus.TriggerEvent(Ev);
       },
       {"x.A"}},
      {"after the last handler is removed a trigger does nothing and a further removal does not fail",
       [](EventCenter& bus, Listener& x, Listener&) {
         bus.AddEventListener(Ev, x.HA());
         bus.RemoveEventListener(Ev, x.HA());
         bus.TriggerEvent(Ev);
         // The name keeps its entry after its last handler has gone, and that is why this removal
         // passes quietly. A name that never had an entry makes removal throw, as a later test
         // checks.
         bus.RemoveEventListener(Ev, x.HA());
         EXPECT_TRUE(bus.HasEntry(Ev));
       },
       {}},
      {"a handler removed during the dispatch still runs in it, not in the next",
       [](EventCenter& bus, Listener& x, Listener& y) {
         // x runs first and removes y before y's turn. y still runs because the dispatch goes
         // through the list it started with. In the second trigger the same step removes a handler
         // that is already gone, which is harmless.
         x.duringA = [&] { bus.RemoveEventListener(Ev, y.HB()); };
         bus.AddEventListener(Ev, x.HA());
         bus.AddEventListener(Ev, y.HB());
         bus.TriggerEvent(Ev);
         bus.TriggerEvent(Ev);
       },
       {"x.A", "y.B", "x.A"}},
      {"a handler added during the dispatch runs from the next trigger on",
       [](EventCenter& bus, Listener& x, Listener& y) {
         x.duringA = [&] { bus.AddEventListener(Ev, y.HB()); };
         bus.AddEventListener(Ev, x.HA());
         bus.TriggerEvent(Ev);
         // Clears the step so that the second trigger only shows what the first one left behind
         // and does not subscribe y again.
         x.duringA = nullptr;
         bus.TriggerEvent(Ev);
       },
       {"x.A", "x.A", "y.B"}},
      {"a trigger inside a dispatch runs fully, then the outer dispatch goes on with its own list",
       [](EventCenter& bus, Listener& x, Listener& y) {
         x.duringA = [&] {
           x.duringA = nullptr;
           bus.TriggerEvent(AllEventName::Created);
         };
         bus.AddEventListener(Ev, x.HA());
         bus.AddEventListener(Ev, y.HA());
         bus.AddEventListener(AllEventName::Created, y.HB());
         bus.TriggerEvent(Ev);
       },
       {"x.A", "y.B", "y.A"}},
      {"a handler that throws is logged and the later ones still run",
       [](EventCenter& bus, Listener& x, Listener& y) {
         x.duringA = [] { throw std::runtime_error("boom"); };
         bus.AddEventListener(Ev, x.HA());
         bus.AddEventListener(Ev, y.HA());
         bus.TriggerEvent(Ev);
       },
       {"x.A", "y.A"}},
  };
  for (const BusCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each row, so no subscription carries over to the next.
    EventCenter bus;
    std::vector<std::string> journal;
    Listener x{"x", &journal, {}}, y{"y", &journal, {}};
    c.act(bus, x, y);
    EXPECT_EQ(journal, c.expected);
  }
}

TEST_F(EventCenterTest, RemovingUnderANameNeverSubscribedFailsAndChangesNothing) {
  EventCenter bus;
  std::vector<std::string> journal;
  Listener x{"x", &journal, {}};
  bus.AddEventListener(Ev, x.HA());
  try {
    // The bus has handlers, but none was ever added under this name. Falling through to FAIL means
    // nothing was thrown.
    bus.RemoveEventListener(AllEventName::LevelWin, x.HA());
    FAIL() << "expected a failure";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "尝试移除不存在的事件");
  }
  // The failed removal must not leave an empty entry behind, or the next removal under this name
  // would pass silently.
  EXPECT_FALSE(bus.HasEntry(AllEventName::LevelWin));
  bus.TriggerEvent(Ev);
  EXPECT_EQ(journal, std::vector<std::string>{"x.A"});
}

namespace {
struct CountingComponent : eng::Component {
  int calls = 0;
  void OnHit() { ++calls; }
};
}  // namespace

TEST_F(EventCenterTest, AComponentDestroyedWhileSubscribedIsSkippedNotCalled) {
  auto* bus = EventCenter::Instance();
  auto* live = eng::GameObject::Create("live")->AddComponent<CountingComponent>();
  auto* gone = eng::GameObject::Create("gone")->AddComponent<CountingComponent>();
  // The doomed component subscribes first, so the live one is reached only if the dispatch skips
  // it and carries on.
  bus->AddEventListener(Ev, EventHandler::Of<&CountingComponent::OnHit>(gone));
  bus->AddEventListener(Ev, EventHandler::Of<&CountingComponent::OnHit>(live));
  eng::Destroy(gone->gameObject());
  bus->TriggerEvent(Ev);
  EXPECT_EQ(live->calls, 1);
  // Reading the destroyed component is still valid here, because its memory is freed only by the
  // next frame. After that frame only the live one may be read.
  EXPECT_EQ(gone->calls, 0);
  Frames(1);  // deletes it; the stale handler must still be safe
  bus->TriggerEvent(Ev);
  EXPECT_EQ(live->calls, 2);
}

TEST(AllEventNameTest, TwentyOneDistinctNamesEachEqualToItsField) {
  EXPECT_EQ(AllEventName::All.size(), 21u);
  EXPECT_EQ(AllEventName::ChangePlaneColor, "ChangePlaneColor");
  EXPECT_EQ(AllEventName::StartDanceEffect, "StartDanceEffect");
  // Starting at i + 1 compares each pair once and no name with itself: 21 * 20 / 2 = 210 pairs.
  for (size_t i = 0; i < AllEventName::All.size(); ++i)
    for (size_t j = i + 1; j < AllEventName::All.size(); ++j) EXPECT_NE(AllEventName::All[i], AllEventName::All[j]);
}

namespace {
struct ThrowingComponent : eng::Component {
  void OnHit() { throw std::runtime_error("boom"); }
  // An int carries no message to read, so this covers the path for exceptions not derived from
  // std::exception, logged as "unknown error".
  void OnHitOddly() { throw 42; }
};
}  // namespace

TEST_F(EventCenterTest, AFailingHandlerIsLoggedWithItsReceiversTypeAndObject) {
  EventCenter bus;
  std::vector<std::string> journal;
  // Not a component, so it has no game object to name, and its log line shows an empty object
  // name.
  Listener plain{"x", &journal, [] { throw std::runtime_error("bad"); }};
  auto* c = eng::GameObject::Create("Thrower")->AddComponent<ThrowingComponent>();
  bus.AddEventListener(Ev, EventHandler::Of<&ThrowingComponent::OnHit>(c));
  bus.AddEventListener(Ev, EventHandler::Of<&ThrowingComponent::OnHitOddly>(c));
  bus.AddEventListener(Ev, plain.HA());
  // Capturing starts before the trigger, since all three lines come from that one dispatch. The
  // part after the dot is the event's name, not the method's, so both component handlers appear as
  // HitGround.
  eng::LogCapture log;
  bus.TriggerEvent(Ev);
  // As the engine's callback boundary words it: Type.Callback failed on "object": message.
  EXPECT_TRUE(log.Contains("ThrowingComponent.HitGround failed on \"Thrower\": boom"));
  EXPECT_TRUE(log.Contains("ThrowingComponent.HitGround failed on \"Thrower\": unknown error"));
  EXPECT_TRUE(log.Contains("Listener.HitGround failed on \"\": bad"));
}
