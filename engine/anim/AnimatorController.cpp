/*
 * Builds the lists of parameters, layers, states and transitions that animators read by index.
 * Building calls append or change entries but do not remove or reorder them, so an index once
 * looked up stays right. Those that take a layer go through LayerAt, which creates it when needed,
 * while the lookups change nothing and return -1 for a miss.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {

// Layer 0 exists from the start, so LayerAt can fall back on it.
AnimatorController::AnimatorController(std::string name) : name_(std::move(name)) { layers_.resize(1); layers_[0].name = "Base Layer"; }

// Asking for layer 3 when just layer 0 exists creates 1 and 2 as well. Growth may move the layers,
// so don't keep a Layer reference across another call.
AnimatorController::Layer& AnimatorController::LayerAt(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("animator controller \"{}\": layer {} is out of range; using layer 0", name_, layer);
    layer = 0;
  }
  if (size_t(layer) >= layers_.size()) {
    size_t old = layers_.size();
    layers_.resize(size_t(layer) + 1);
    for (size_t i = old; i < layers_.size(); ++i) layers_[i].name = "Layer " + std::to_string(i);
  }
  return layers_[size_t(layer)];
}

AnimatorController& AnimatorController::AddParameter(std::string name, AnimatorParameterType type, double value) {
  // Lookups return the first match, so a second entry of the same name could not be reached.
  if (ParameterIndex(name) >= 0) {
    Log::Warning("animator controller \"{}\": parameter \"{}\" is declared twice; the first one stays", name_, name);
    return *this;
  }
  parameters_.push_back({std::move(name), type, value});
  return *this;
}

AnimatorController& AnimatorController::AddBool(std::string name, bool value) {
  return AddParameter(std::move(name), AnimatorParameterType::Bool, value ? 1 : 0);
}
AnimatorController& AnimatorController::AddTrigger(std::string name) {
  return AddParameter(std::move(name), AnimatorParameterType::Trigger, 0);
}
AnimatorController& AnimatorController::AddFloat(std::string name, float value) {
  return AddParameter(std::move(name), AnimatorParameterType::Float, value);
}
AnimatorController& AnimatorController::AddInt(std::string name, int value) {
  return AddParameter(std::move(name), AnimatorParameterType::Int, value);
}

AnimatorController& AnimatorController::AddState(std::string name, std::shared_ptr<AnimationClip> clip, float speed,
                                                 int layer) {
  Layer& l = LayerAt(layer);
  // Names must be unique within a layer; two layers may use the same one.
  for (const State& s : l.states)
    if (s.name == name) {
      Log::Warning("animator controller \"{}\": state \"{}\" is declared twice; the first one stays", name_, name);
      return *this;
    }
  // Zero and negative speeds are kept as given.
  if (!std::isfinite(speed)) speed = 1;
  l.states.push_back({std::move(name), std::move(clip), speed});
  if (l.defaultState < 0) l.defaultState = 0;
  return *this;
}

// The state must already have been added; an unknown name leaves the default as it was.
AnimatorController& AnimatorController::SetDefaultState(std::string_view name, int layer) {
  Layer& l = LayerAt(layer);
  int i = StateIndex(name, layer);
  if (i < 0)
    Log::Warning("animator controller \"{}\": no state \"{}\" to make the default", name_, name);
  else
    l.defaultState = i;
  return *this;
}

AnimatorController& AnimatorController::SetLayerWeight(int layer, float weight) {
  // 1.5 becomes 1, -1 becomes 0 and a non-finite weight becomes 1.
  LayerAt(layer).weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 1.0f;
  return *this;
}

// The names are not checked here, so the states may be added afterwards. Call order matters: of
// two transitions from the same source that could both fire, the earlier one wins.
AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to, int layer) {
  AnimatorTransition& t = LayerAt(layer).transitions.emplace_back();
  t.from = std::move(from);
  t.to = std::move(to);
  return t;
}

int AnimatorController::ParameterIndex(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return int(i);
  return -1;
}

int AnimatorController::StateIndex(std::string_view name, int layer) const {
  // Unlike LayerAt, a lookup creates no layer.
  if (layer < 0 || size_t(layer) >= layers_.size()) return -1;
  const auto& states = layers_[size_t(layer)].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return int(i);
  return -1;
}

}  // namespace eng
