#pragma once
// Draws the scene into the open Display once per frame, in the Render phase: for every enabled camera by
// depth, a shadow pass for the main light, the opaque lit pass with fog, then the blended pass
// (transparent materials, particles, lines). Nothing is drawn while the window is minimised.
// Headless runs never install it, and no component touches GL on its own.
namespace eng {

class Renderer {
 public:
  struct Stats {
    int cameras = 0, drawCalls = 0, triangles = 0, shadowCasters = 0;
    int culled = 0;  // renderers left out because they lie outside a camera's or the light's volume
  };

  // Registers the Render-phase hook once; later calls do nothing.
  static void Install();
  static void Uninstall();
  static bool IsInstalled();
  // Draws one frame now (what the hook does); false when there is no context or the window is minimised.
  static bool DrawFrame();
  // Figures of the last drawn frame.
  static const Stats& LastStats();
  // Shadow map size in texels (square); takes effect at the next frame. Default 1024 (the setting's).
  static void SetShadowResolution(int texels);
  // Static batching (StaticBatch) and culling by bounds; on unless LEAPLING_BATCHING is "off" or "0", so a
  // build can be compared with how it drew before. Batching takes effect at the next scene build.
  static void SetBatching(bool on);
  static bool Batching();
};

}  // namespace eng
