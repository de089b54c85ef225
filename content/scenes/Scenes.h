#pragma once
namespace content {
void BuildStartBlack();
void BuildSciFiCity();
// "EndlessModel": the endless run, a run scene of its own look.
void BuildEndlessModel();
// Places the kept-across-loads notice that progress cannot be saved, once; every scene's builder calls it.
void PlaceSaveNotice();
// The ad controller of a run scene (any scene with a result panel, the sign-in panel or a banner).
void BuildAdObjects();
}  // namespace content
