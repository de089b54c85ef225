/*
 * Sends four events through the analytics singleton to a recording backend and checks that they
 * arrive in order, with empty values kept.
 */
#include <gtest/gtest.h>

#include "game/services/AnalyticsEvents.h"
#include "sdk/Attribution.h"
#include "sdk/FakeAttribution.h"

TEST(AnalyticsEventsTest, EveryEventCarriesAOneEntryMapKeyedByItsName) {
  sdk::FakeAttribution fake;
  sdk::Attribution::SetBackend(&fake);
  auto* a = AnalyticsEvents::Instance();
  a->TrickEvent("Play", "");
  a->TrickEvent("Sci-Fi City", "");
  a->TrickEvent("Fail", "37");
  a->TrickEvent("Buy_Model:Robot", "");
  // The backend pointer refers to a local, so it is detached here, before an ASSERT can leave the
  // test early.
  sdk::Attribution::SetBackend(nullptr);

  struct Want {
    const char* name;
    const char* value;
  };
  const Want want[] = {{"Play", ""}, {"Sci-Fi City", ""}, {"Fail", "37"}, {"Buy_Model:Robot", ""}};
  ASSERT_EQ(fake.events.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(fake.events[i].name, want[i].name);
    EXPECT_EQ(fake.events[i].params, (sdk::EventParams{{want[i].name, want[i].value}}));
  }
}
