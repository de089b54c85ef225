// Rewards of landings taken from the pool and given back: once every copy made ahead has been used, more
// landings allocate nothing. Trace lines are left out (below the log level): their formatting is the log's.
#include "tests/support/AllocationCounter.h"

#include "engine/core/Log.h"
#include "game/core/PushPoolObject.h"
#include "game/gameplay/RewardFlight.h"
#include "tests/game/gameplay/RewardFixture.h"

namespace {
// Icons and the coin sound as the game's templates make them: they park themselves after three seconds.
void RegisterSelfParking(std::string_view path) {
  eng::Resources::RegisterTemplate(std::string(path), [path] {
    auto* go = eng::GameObject::Create(std::string(path) + " copy");
    go->AddComponent<PushPoolObject>();
    return go;
  });
}
}  // namespace

class RewardAllocationTest : public RewardTest {
 public:
  void SetUp() override {
    RewardTest::SetUp();
    ObjectPool::Instance()->ClearPoll();  // the fixture's plain copies never park themselves
    RegisterSelfParking(TemplatePath::CoinPath);
    RegisterSelfParking("Music/CoinAudio");
    eng::Resources::RegisterTemplate(std::string(TemplatePath::FlightPath), [] {
      auto* go = eng::GameObject::Create(std::string(TemplatePath::FlightPath));
      go->AddComponent<RewardFlight>();
      return go;
    });
    RewardFlyer::Instance()->InitializeRewardSystem();
    flightSpot = eng::GameObject::Create("win burst", &ui->transform());
    flightSpot->transform().ReserveChildren(Reward::kCoinIcons);  // as the win platform does
    EnableReward();
    eng::Log::SetLevel(eng::LogLevel::Warning);
  }
  void TearDown() override {
    eng::Log::SetLevel(eng::LogLevel::Info);
    RewardTest::TearDown();
  }
  // What a level's landings ask for: perfect landings close together (every "+N" view in use), a ring
  // coin, a tool and an oil drum, and the win's flight of coins; then everything has landed and parked.
  void Level(int flightIcons) {
    for (int i = 0; i < Reward::kCoinViews; ++i) {
      Land(Types::RewardType::COIN, i + 1);
      Seconds(0.6f);
    }
    EventCenter::Instance()->TriggerEvent(AllEventName::AddCoin);
    Land(Types::RewardType::TOOL, 1);
    Land(Types::RewardType::OLLDRUM, 1);
    RewardFlyer::Instance()->AddReward(flightIcons, 200, 0.5f, RewardType::COIN, flightSpot, coinTarget);
    Seconds(3.6f);
  }
  eng::GameObject* flightSpot = nullptr;
};

TEST_F(RewardAllocationTest, LandingsAfterTheFirstUseOfEveryCopyAllocateNothing) {
  // First every copy is used once: an object remembers its first component lookups, which allocates.
  RewardFlyer::Instance()->AddReward(Reward::kCoinIcons, 0, 0.5f, RewardType::COIN, flightSpot, coinTarget);
  Seconds(1.0f);
  Level(RewardFlyer::kWarmIcons);
  const int money = prefs.Money();
  ASSERT_GT(money, 200);
  const long before = g_allocations;
  Level(RewardFlyer::kWarmIcons);
  Level(RewardFlyer::kWarmIcons);
  EXPECT_EQ(g_allocations - before, 0);
  EXPECT_EQ(prefs.Money(), 3 * money) << "every reward credited";
  EXPECT_EQ(reward->FlightsInAir(), 0u);
  EXPECT_EQ(Reward::m_tempToolCount, 3);
  EXPECT_EQ(Reward::m_tempOllCount, 3);
}
