#pragma once
// The state machine an Animator runs, shared by every animator that uses it (a template's copies):
// parameters (bool, trigger, float, int), layers of states (each with a clip and a speed) and
// transitions from a state or from any state, with conditions, an optional exit time and a
// crossfade duration.
//
//   auto c = std::make_shared<eng::AnimatorController>("Dancer");
//   c->AddBool("Swing");
//   c->AddState("Idle", idleClip);
//   c->AddState("Swing", swingClip);
//   c->AddTransition(eng::AnimatorController::kAnyState, "Swing").If("Swing").Duration(0.2f);
//   c->AddTransition("Swing", "Idle").IfNot("Swing").Duration(0.2f);
//
// Build it completely before handing it to animators: an animator reads it once, in SetController.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace eng {

enum class AnimatorParameterType { Bool, Trigger, Float, Int };

struct AnimatorCondition {
  enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
  Mode mode = Mode::If;
  std::string parameter;
  float threshold = 0;
};

struct AnimatorTransition {
  std::string from;  // a state name, or AnimatorController::kAnyState
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold; triggers used here are consumed when it fires
  bool hasExitTime = false;
  float exitTime = 1;          // normalised time of the source state (below 1: checked in every loop)
  float duration = 0;          // crossfade seconds
  bool canTransitionToSelf = false;  // from any state only: may it restart the state it is in?

  AnimatorTransition& If(std::string p) { return Add(AnimatorCondition::Mode::If, std::move(p), 0); }
  AnimatorTransition& IfNot(std::string p) { return Add(AnimatorCondition::Mode::IfNot, std::move(p), 0); }
  AnimatorTransition& Greater(std::string p, float v) { return Add(AnimatorCondition::Mode::Greater, std::move(p), v); }
  AnimatorTransition& Less(std::string p, float v) { return Add(AnimatorCondition::Mode::Less, std::move(p), v); }
  AnimatorTransition& Equals(std::string p, int v) { return Add(AnimatorCondition::Mode::Equals, std::move(p), float(v)); }
  AnimatorTransition& NotEqual(std::string p, int v) { return Add(AnimatorCondition::Mode::NotEqual, std::move(p), float(v)); }
  AnimatorTransition& ExitTime(float normalized) {
    hasExitTime = true;
    exitTime = normalized;
    return *this;
  }
  AnimatorTransition& Duration(float seconds) {
    duration = seconds > 0 ? seconds : 0;
    return *this;
  }
  AnimatorTransition& ToSelf(bool on = true) {
    canTransitionToSelf = on;
    return *this;
  }

 private:
  AnimatorTransition& Add(AnimatorCondition::Mode m, std::string p, float v) {
    conditions.push_back({m, std::move(p), v});
    return *this;
  }
};

class AnimatorController {
 public:
  static constexpr std::string_view kAnyState = "Any State";

  struct Parameter {
    std::string name;
    AnimatorParameterType type;
    double defaultValue = 0;
  };
  struct State {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // may be empty: the state animates nothing
    float speed = 1;
  };
  struct Layer {
    std::string name;
    float weight = 1;                 // layers above 0 override the ones below by their weight
    int defaultState = -1;            // the first state added unless set
    std::vector<State> states;
    std::deque<AnimatorTransition> transitions;  // a deque: references from AddTransition stay valid
  };

  explicit AnimatorController(std::string name = {});
  const std::string& name() const { return name_; }

  AnimatorController& AddBool(std::string name, bool value = false);
  AnimatorController& AddTrigger(std::string name);
  AnimatorController& AddFloat(std::string name, float value = 0);
  AnimatorController& AddInt(std::string name, int value = 0);
  // Adds a state to a layer (layers are made as needed; layer 0 always exists).
  AnimatorController& AddState(std::string name, std::shared_ptr<AnimationClip> clip, float speed = 1, int layer = 0);
  AnimatorController& SetDefaultState(std::string_view name, int layer = 0);
  AnimatorController& SetLayerWeight(int layer, float weight);
  // States and parameters named here are checked when an animator first uses the controller:
  // a transition naming an unknown one is logged and never fires.
  AnimatorTransition& AddTransition(std::string from, std::string to, int layer = 0);

  const std::vector<Parameter>& parameters() const { return parameters_; }
  const std::vector<Layer>& layers() const { return layers_; }
  int ParameterIndex(std::string_view name) const;
  int StateIndex(std::string_view name, int layer) const;

 private:
  Layer& LayerAt(int layer);
  AnimatorController& AddParameter(std::string name, AnimatorParameterType type, double value);

  std::string name_;
  std::vector<Parameter> parameters_;
  std::vector<Layer> layers_;
};

}  // namespace eng
