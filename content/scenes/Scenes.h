#pragma once
#include <vector>

class AudioManager;
namespace eng {
class GameObject;
struct Color;
}  // namespace eng

namespace content {
void BuildStartBlack();
// "Movie": the intro; "StartMenu": the start menu.
void BuildMovie();
void BuildStartMenu();
void BuildSciFiCity();
// The other theme maps, run scenes of their own look.
void BuildWinterFallTown();
void BuildWestern();
void BuildPirateIsland();
// "EndlessModel": the endless run, a run scene of its own look.
void BuildEndlessModel();
// Places the kept-across-loads notice that progress cannot be saved, once; every scene's builder calls it.
void PlaceSaveNotice();
// The sound of a run scene (the chosen dance's music, the charge, landings, combo ladder, fail and win),
// the floor's colour steps through floorColours and the sun turning with every landing. Either object may
// be null (that part is left out, with a log line).
AudioManager* BuildRunFeedback(eng::GameObject* floor, eng::GameObject* sun, const std::vector<eng::Color>& floorColours);
// The leaderboard of a run scene (content/scenes/BoardObjects.h); the endless scene's signs the player in.
void BuildBoardObjects();
// The ad controller of a run scene (any scene with a result panel, the sign-in panel or a banner).
void BuildAdObjects();
}  // namespace content
