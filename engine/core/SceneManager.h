#pragma once
// Scenes registered by name and build position. A load is carried out at the end of the frame: every
// object not kept across loads is disabled and destroyed, then the new scene's builder runs inside a
// build scope.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class SceneManager {
 public:
  using Builder = std::function<void()>;

  static void Register(std::string name, int buildIndex, Builder builder);
  static bool Has(std::string_view name);
  static int BuildIndexOf(std::string_view name);  // -1 when unknown
  static const std::string* NameAt(int buildIndex);

  // Requests a load at the end of this frame; an unknown scene is logged and ignored.
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  // Loads at once (start-up and tests); returns false for an unknown scene.
  static bool LoadSceneNow(std::string_view name);

  static const std::string& ActiveSceneName();
  static int ActiveSceneBuildIndex();
  static bool LoadPending();
  // Number of loads done so far; lets systems notice that a scene was replaced.
  static int LoadCount();

  // Called by the frame loop at the end of the frame.
  static void ProcessPendingLoad();
  // Forgets every registration (tests).
  static void ClearRegistry();
};

}  // namespace eng
