#pragma once
// Registration of the object templates, by resource path.
namespace eng {
class GameObject;
}

namespace content {

inline constexpr const char* kGroundModlePath = "Tuning/GroundModle";

void RegisterGroundTemplates();
void RegisterRewardTemplates();
void RegisterPlayerTemplates();
void RegisterAudio();

// The run's first platform: a normal platform built in the scene, not taken from the pool.
eng::GameObject* BuildStartGround();

}  // namespace content
