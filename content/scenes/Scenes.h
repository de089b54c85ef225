#pragma once
namespace content {
void BuildStartBlack();
void BuildSciFiCity();
// Places the kept-across-loads notice that progress cannot be saved, once; every scene's builder calls it.
void PlaceSaveNotice();
// The leaderboard of a run scene (content/scenes/BoardObjects.h); the endless scene's signs the player in.
void BuildBoardObjects();
}  // namespace content
