#pragma once
// The panels a desktop player expects on the run screen: a settings button that opens the settings panel
// (sound effects, music, vibration and fullscreen switches), and the "Quit the game?" question that
// Escape asks when nothing else is open.
namespace eng {
class Transform;
}

namespace content {

void BuildDesktopPanels(eng::Transform* canvas);

}  // namespace content
