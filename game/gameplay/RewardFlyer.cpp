#include "game/gameplay/RewardFlyer.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/core/ObjectPool.h"
#include "game/core/TemplatePath.h"
#include "game/gameplay/RewardFlight.h"

void RewardFlyer::InitializeRewardSystem() {
  eng::Log::Info("InitializeRewardSystem");
  const auto take = [](std::string_view path, std::string& into) {
    if (!eng::Resources::HasTemplate(path)) eng::Log::Error("reward flight: no template at \"{}\"", path);
    into = std::string(path);
  };
  take(TemplatePath::CoinPath, _coin);
  take(TemplatePath::OllPath, _oll);
  take(TemplatePath::ToolPath, _tool);
  ObjectPool* pool = ObjectPool::Instance();
  pool->Warm(TemplatePath::FlightPath, 1);
  pool->Warm(TemplatePath::CoinPath, kWarmIcons);
  pool->Warm("Music/CoinAudio", 1, false);  // the coin sound of a landed flight, not played now
}

void RewardFlyer::AddReward(int IconViewNumber, int addCount, float intervalTime, RewardType type,
                            eng::GameObject* parent, eng::GameObject* target) {
  if (!Initialized()) {
    // Without templates nothing could fly and the reward would be lost: load them now.
    eng::Log::Warning("reward flight requested before InitializeRewardSystem; initialising now");
    InitializeRewardSystem();
  }
  const std::string& path = type == RewardType::TOOL ? _tool : type == RewardType::OLL ? _oll : _coin;
  // From the pool when the template is there; a flight made here is destroyed once credited.
  eng::GameObject* holder = eng::Resources::HasTemplate(TemplatePath::FlightPath)
                                ? ObjectPool::Instance()->GetObject(TemplatePath::FlightPath)
                                : nullptr;
  RewardFlight* flight = holder ? holder->GetComponent<RewardFlight>() : nullptr;
  if (!flight) {
    holder = eng::GameObject::Create("RewardFlight");
    flight = holder->AddComponent<RewardFlight>();
  }
  flight->iconCount = IconViewNumber;
  flight->addCount = addCount;
  flight->intervalTime = intervalTime;
  flight->type = type;
  flight->iconPath = path;
  flight->parent = parent;
  flight->target = target;
  flight->Begin();
}
