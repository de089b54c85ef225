#pragma once
// Everything a scene author makes: scenes in the build list, templates by resource path, clips and tuning.
namespace content {

// Registers every scene, template and resource; call once at start-up, before the first scene load.
void RegisterAll();

// Names the game's layers ("Player", "Ground"); RegisterAll does it too.
void RegisterLayers();
inline constexpr int kPlayerLayer = 6;
inline constexpr int kGroundLayer = 7;

// Build positions of the scenes.
inline constexpr int kStartBlackIndex = 0;
inline constexpr int kMovieIndex = 1;
inline constexpr int kStartMenuIndex = 2;
inline constexpr int kSciFiCityIndex = 3;
inline constexpr int kWinterFallTownIndex = 4;
inline constexpr int kWesternIndex = 5;
inline constexpr int kPirateIslandIndex = 6;
inline constexpr int kEndlessModelIndex = 7;

}  // namespace content
