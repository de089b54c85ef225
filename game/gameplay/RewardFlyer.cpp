#include "game/gameplay/RewardFlyer.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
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
}

void RewardFlyer::AddReward(int IconViewNumber, int addCount, float intervalTime, RewardType type,
                            eng::GameObject* parent, eng::GameObject* target) {
  if (!Initialized()) {
    // Without templates nothing could fly and the reward would be lost: load them now.
    eng::Log::Warning("reward flight requested before InitializeRewardSystem; initialising now");
    InitializeRewardSystem();
  }
  const std::string& path = type == RewardType::TOOL ? _tool : type == RewardType::OLL ? _oll : _coin;
  eng::GameObject* holder = eng::GameObject::Create("RewardFlight");
  auto* flight = holder->AddComponent<RewardFlight>();
  flight->iconCount = IconViewNumber;
  flight->addCount = addCount;
  flight->intervalTime = intervalTime;
  flight->type = type;
  flight->iconPath = path;
  flight->parent = parent;
  flight->target = target;
  flight->Begin();
}
