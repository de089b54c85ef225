#pragma once
// Runs an AnimatorController on its object each frame (in Update, on game time) and poses the
// hierarchy below it. Crossfades blend from the pose shown when the transition starts to the new
// state, so any transition (even one that cuts another short) starts without a jump.
//
// A disabled animator writes nothing: the pose stays where it was (the ragdoll takes over from the
// last animated pose). Its state and parameters are kept while disabled.
// Unknown parameter or state names are logged once per name and otherwise ignored.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace eng {

class Animator : public Component {
 public:
  // Multiplies the speed of every state and transition; 0 holds the pose.
  float speed = 1;

  // Sets the controller: parameters take their defaults and every layer enters its default state.
  void SetController(std::shared_ptr<AnimatorController> controller);
  const std::shared_ptr<AnimatorController>& controller() const { return controller_; }

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // A trigger stays set until a transition that tests it fires (or ResetTrigger).
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // Jumps to a state at a normalised time (0: its start), without crossfade; shown from the next
  // evaluation on.
  void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);
  // Empty when there is no controller or no state on that layer.
  const std::string& CurrentStateName(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  // Time in the current state as a fraction of its clip's length (passes 1 as it loops).
  float NormalizedTime(int layer = 0) const;
  int layerCount() const { return int(layers_.size()); }

  // Looks the clips' paths up again (after the hierarchy below was rebuilt).
  void Rebind() { bound_ = false; }
  // Advances by `dt` seconds of game time and poses the hierarchy; Update does this each frame.
  void Evaluate(float dt);

  void Update() override;

 private:
  struct Condition {
    int parameter;
    AnimatorCondition::Mode mode;
    float threshold;
  };
  struct Transition {
    int from;  // -1: any state
    int to;
    std::vector<Condition> conditions;
    bool hasExitTime;
    float exitTime;
    float duration;
    bool toSelf;
  };
  struct Slot {
    Handle<GameObject> target;
    AnimationClip::Property property;
    std::string propertyName;           // floats: shared by the tracks that write this slot
    AnimationClip::FloatSetter setter;  // floats: copied from the first track bound here
    Vector4 last{0};                    // floats: the value last written
    bool written = false;
  };
  struct LayerRun {
    int state = -1;
    float time = 0;          // seconds into the state's clip time (speed applied)
    float prevNorm = 0, norm = 0;
    bool blending = false;
    float blendElapsed = 0, blendDuration = 0;
    std::vector<Transition> transitions;
    std::vector<std::vector<int>> trackSlots;  // per state, per clip track: slot or -1
    std::vector<Vector4> snapshot;
    std::vector<char> hasSnapshot;
  };

  int Param(std::string_view name, AnimatorParameterType type, const char* op) const;
  // True the first time a (kind, name) pair is seen; then the caller logs. Allocates only then.
  bool FirstWarning(char kind, std::string_view name) const;
  void Warn(const std::string& message) const;
  void Compile();
  void Bind();
  void EnterState(LayerRun& l, int state, float normalizedTime, float blend, bool snapshot);
  bool ExitReached(const LayerRun& l, const Transition& t) const;
  bool ConditionsHold(const Transition& t) const;
  bool ReadSlot(int slot, Vector4& out) const;
  float StateLength(const LayerRun& l) const;

  std::shared_ptr<AnimatorController> controller_;
  std::vector<double> values_;
  std::vector<LayerRun> layers_;
  std::vector<Slot> slots_;
  std::vector<Vector4> pending_;
  std::vector<char> dirty_;
  bool bound_ = false;
  mutable std::vector<std::string> warned_;
};

}  // namespace eng
