#pragma once
// Everything a scene author makes: scenes in the build list, templates by resource path, clips and tuning.
namespace content {

// Registers every scene, template and resource; call once at start-up, before the first scene load.
void RegisterAll();

// Build positions of the scenes.
inline constexpr int kStartBlackIndex = 0;
inline constexpr int kSciFiCityIndex = 1;

}  // namespace content
