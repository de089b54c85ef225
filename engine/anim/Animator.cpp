/*
 * Plays a controller's states and writes the resulting pose to transforms and float setters.
 * Compile turns names into indices and puts each layer in its default state; Bind, run by the next
 * Evaluate, maps clip tracks to slots, each a target object plus property. Evaluate takes the
 * layers in order: it may fire a transition, samples the current clip into pending_, advances
 * time, and after the last layer writes the changed slots. Parameter setters just change values_,
 * which the next Evaluate tests. Since values_ and layers_ follow the controller's lists by index,
 * those lists must keep their order.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {
namespace {

using Property = AnimationClip::Property;

// The quaternion constructor takes w first, while tracks and slots keep w last.
Quaternion ToQuat(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }
Vector4 FromQuat(const Quaternion& q) { return Vector4(q.x, q.y, q.z, q.w); }

// At the ends an input is returned untouched, so a finished blend adds no rounding. In between,
// rotations are normalised to stay unit length and the rest is linear: 10 to 20 at w 0.25 gives
// 12.5.
Vector4 Blend(Property p, const Vector4& a, const Vector4& b, float w) {
  if (w >= 1) return b;
  if (w <= 0) return a;
  if (p == Property::Rotation) return FromQuat(glm::normalize(glm::slerp(ToQuat(a), ToQuat(b), w)));
  return a + (b - a) * w;
}

const char* ParamTypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
  }
  return "?";
}

// Static storage lets CurrentStateName return a reference even when there is no state to name.
const std::string kEmpty;

}  // namespace

// Entries are the kind letter plus the name: kind 'n' with "Run" is stored as "nRun", so the same
// name can still be reported for another kind. warned_ is mutable because const getters log too.
bool Animator::FirstWarning(char kind, std::string_view name) const {
  for (const std::string& w : warned_)
    if (w.size() == name.size() + 1 && w[0] == kind && std::string_view(w).substr(1) == name) return false;
  std::string key(1, kind);
  key += name;
  warned_.push_back(std::move(key));
  return true;
}

// The message is an argument, not the format string, so braces in a name are printed as they are.
void Animator::Warn(const std::string& message) const {
  Log::Warning("Animator on \"{}\": {}", gameObject() ? gameObject()->name() : std::string(), message);
}

// Warnings are cleared before Compile, so the new controller's problems are logged even where
// names repeat. A null controller leaves no layers, and Evaluate then returns at once.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  warned_.clear();
  Compile();
}

void Animator::Compile() {
  values_.clear();
  layers_.clear();
  slots_.clear();
  bound_ = false;
  if (!controller_) return;
  const AnimatorController& c = *controller_;
  // One value per parameter at the same index; a trigger starts unset whatever its declared
  // default.
  for (const auto& p : c.parameters()) values_.push_back(p.type == AnimatorParameterType::Trigger ? 0 : p.defaultValue);
  // Sized before a state is entered, because StateLength works out a layer's index from its
  // address in this vector.
  layers_.resize(c.layers().size());
  for (size_t li = 0; li < c.layers().size(); ++li) {
    const auto& layer = c.layers()[li];
    LayerRun& run = layers_[li];
    for (const AnimatorTransition& t : layer.transitions) {
      Transition ct{};
      bool any = t.from == AnimatorController::kAnyState;
      // An unknown source also gives -1, the mark for any state. Clearing ok drops such a
      // transition, which would otherwise fire from every state.
      ct.from = any ? -1 : c.StateIndex(t.from, int(li));
      ct.to = c.StateIndex(t.to, int(li));
      ct.hasExitTime = t.hasExitTime;
      ct.exitTime = t.exitTime;
      ct.duration = t.duration;
      ct.toSelf = t.canTransitionToSelf;
      bool ok = (any || ct.from >= 0) && ct.to >= 0;
      if (!ok)
        if (FirstWarning('t', t.from + ">" + t.to)) Warn(fmt::format("transition \"{}\" -> \"{}\" names a state that layer {} lacks; it never fires", t.from, t.to, li));
      for (const AnimatorCondition& cond : t.conditions) {
        int p = c.ParameterIndex(cond.parameter);
        if (p < 0) {
          if (FirstWarning('c', cond.parameter)) Warn(fmt::format("transition \"{}\" -> \"{}\" tests the unknown parameter \"{}\"; it never fires", t.from, t.to, cond.parameter));
          ok = false;
        }
        ct.conditions.push_back({p, cond.mode, cond.threshold});
      }
      // An empty condition list counts as true, so this one would otherwise fire as soon as its
      // source state was evaluated.
      if (ok && ct.conditions.empty() && !ct.hasExitTime) {
        if (FirstWarning('e', t.from + ">" + t.to)) Warn(fmt::format("transition \"{}\" -> \"{}\" has neither conditions nor an exit time; it never fires", t.from, t.to));
        ok = false;
      }
      if (ok) run.transitions.push_back(std::move(ct));
    }
    // A layer without states gets -1 here and is passed over by Evaluate.
    EnterState(run, layer.defaultState, 0, 0, false);
  }
}

// Gives the tracks of each state their slots. Tracks from different clips and layers that drive
// the same property of the same object share a slot, which is what lets them blend with each
// other.
void Animator::Bind() {
  bound_ = true;
  slots_.clear();
  if (!controller_ || !gameObject()) return;
  Transform& root = transform();
  for (size_t li = 0; li < layers_.size(); ++li) {
    LayerRun& run = layers_[li];
    const auto& states = controller_->layers()[li].states;
    run.trackSlots.assign(states.size(), {});
    for (size_t si = 0; si < states.size(); ++si) {
      const AnimationClip* clip = states[si].clip.get();
      if (!clip) continue;
      auto& map = run.trackSlots[si];
      for (const AnimationClip::Track& tr : clip->tracks()) {
        Transform* target = tr.path.empty() ? &root : root.Find(tr.path);
        if (!target) {
          if (FirstWarning('p', tr.path)) Warn(fmt::format("clip \"{}\" animates \"{}\", which is not below this object; that track is skipped", clip->name(), tr.path));
          // The -1 keeps the map in step with the clip's tracks, as Evaluate uses one index for
          // both.
          map.push_back(-1);
          continue;
        }
        GameObject* go = target->gameObject();
        int found = -1;
        for (size_t s = 0; s < slots_.size(); ++s) {
          const Slot& sl = slots_[s];
          // Floats must match by name as well: "alpha" and "intensity" on one object get two
          // slots.
          if (sl.target.Get() == go && sl.property == tr.property &&
              (tr.property != Property::Float || sl.propertyName == tr.propertyName)) {
            found = int(s);
            break;
          }
        }
        if (found < 0) {
          found = int(slots_.size());
          Slot slot;
          slot.target = Handle<GameObject>(go);
          slot.property = tr.property;
          if (tr.property == Property::Float) {
            slot.propertyName = tr.propertyName;
            slot.setter = tr.setter;
          }
          slots_.push_back(std::move(slot));
        }
        map.push_back(found);
      }
    }
  }
  // The per-slot arrays are sized together, with snapshots marked absent until a transition takes
  // them.
  pending_.assign(slots_.size(), Vector4(0));
  dirty_.assign(slots_.size(), 0);
  for (LayerRun& run : layers_) {
    run.snapshot.assign(slots_.size(), Vector4(0));
    run.hasSnapshot.assign(slots_.size(), 0);
  }
}

// Reads the value a slot has now. A float has just a setter, so its last written value is used;
// before the first write, or when the target is gone, the result is false.
bool Animator::ReadSlot(int s, Vector4& out) const {
  const Slot& sl = slots_[size_t(s)];
  GameObject* go = sl.target.Get();
  if (!go) return false;
  const Transform& t = go->transform();
  switch (sl.property) {
    case Property::Position: out = Vector4(t.localPosition(), 0); return true;
    case Property::Scale: out = Vector4(t.localScale(), 0); return true;
    case Property::Rotation: out = FromQuat(t.localRotation()); return true;
    case Property::Float:
      out = sl.last;
      return sl.written;
  }
  return false;
}

// The layer index comes from the address, so l must be an element of layers_, not a copy. On a
// result of 0, callers treat one second as the full length.
float Animator::StateLength(const LayerRun& l) const {
  if (!controller_ || l.state < 0) return 0;
  const auto& st = controller_->layers()[size_t(&l - layers_.data())].states[size_t(l.state)];
  return st.clip ? st.clip->length() : 0;
}

void Animator::EnterState(LayerRun& l, int state, float normalizedTime, float blend, bool snapshot) {
  l.state = state;
  float len = StateLength(l);
  // Negative and non-finite times become 0. A time of 0.5 in a 2 second clip then gives 1 second.
  float n = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
  l.time = n * (len > 0 ? len : 1.0f);
  // With both equal, a looping clip's exit time between 0 and 1 cannot count as crossed until time
  // has advanced.
  l.prevNorm = l.norm = n;
  // A zero duration leaves blending off, so Evaluate does not divide by it.
  l.blending = blend > 0;
  l.blendElapsed = 0;
  l.blendDuration = blend;
  if (snapshot && bound_) {
    // The pose shown now is where the crossfade starts from.
    for (size_t s = 0; s < slots_.size(); ++s) l.hasSnapshot[s] = ReadSlot(int(s), l.snapshot[s]) ? 1 : 0;
  }
}

bool Animator::ConditionsHold(const Transition& t) const {
  for (const Condition& c : t.conditions) {
    double v = values_[size_t(c.parameter)];
    bool ok = false;
    switch (c.mode) {
      case AnimatorCondition::Mode::If: ok = v != 0; break;
      case AnimatorCondition::Mode::IfNot: ok = v == 0; break;
      case AnimatorCondition::Mode::Greater: ok = v > c.threshold; break;
      case AnimatorCondition::Mode::Less: ok = v < c.threshold; break;
      // Both sides are rounded to whole numbers, so 2.4 equals a threshold of 2.
      case AnimatorCondition::Mode::Equals: ok = std::lround(v) == std::lround(c.threshold); break;
      case AnimatorCondition::Mode::NotEqual: ok = std::lround(v) != std::lround(c.threshold); break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::ExitReached(const LayerRun& l, const Transition& t) const {
  if (!t.hasExitTime) return true;
  if (t.exitTime <= 0) return true;
  const auto& st = controller_->layers()[size_t(&l - layers_.data())].states[size_t(l.state)];
  bool looping = st.clip && st.clip->loop();
  if (looping && t.exitTime < 1) {
    // Reached in every loop: the first loop k with k + exitTime past the previous time.
    double k = std::max(0.0, std::floor(double(l.prevNorm) - t.exitTime) + 1);
    // With exit time 0.9, a move from 0.85 to 0.95 gives k = 0, and 0.9 is reached. The next, 0.95
    // to 1.05, gives k = 1 and has to wait for 1.9. If the conditions fail in that one evaluation,
    // the transition waits for the next loop.
    return k + t.exitTime <= l.norm;
  }
  // norm does not wrap, so this stays true once passed and the conditions may come to hold later.
  return l.norm >= t.exitTime;
}

void Animator::Update() { Evaluate(Time::deltaTime()); }

// Each layer is posed before its time advances, so a state just entered is first shown at its
// starting time.
void Animator::Evaluate(float dt) {
  if (!controller_ || layers_.empty()) return;
  if (!bound_) Bind();
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  // A non-finite speed counts as 1 and a negative one as 0.
  float step = dt * (std::isfinite(speed) ? std::max(0.0f, speed) : 1.0f);
  // dirty_ marks slots that receive a value in this evaluation; the others are not written.
  std::fill(dirty_.begin(), dirty_.end(), 0);

  const auto& layerDefs = controller_->layers();
  for (size_t li = 0; li < layers_.size(); ++li) {
    LayerRun& l = layers_[li];
    if (l.state < 0) continue;
    const auto& def = layerDefs[li];

    // Any-state transitions first, then the current state's, in the order they were added.
    for (int pass = 0; pass < 2; ++pass) {
      const Transition* fire = nullptr;
      for (const Transition& t : l.transitions) {
        if (pass == 0 ? t.from != -1 : t.from != l.state) continue;
        // Without this, a bool that stays true would restart the state on each evaluation.
        if (pass == 0 && t.to == l.state && !t.toSelf) continue;
        if (!ExitReached(l, t) || !ConditionsHold(t)) continue;
        fire = &t;
        break;
      }
      if (!fire) continue;
      // Triggers are cleared at once, so layers handled later in this evaluation no longer see
      // them set.
      for (const Condition& c : fire->conditions)
        if (controller_->parameters()[size_t(c.parameter)].type == AnimatorParameterType::Trigger)
          values_[size_t(c.parameter)] = 0;
      EnterState(l, fire->to, 0, fire->duration, true);
      break;
    }

    // Pose of the current state, blended from the snapshot while crossfading, over lower layers by weight.
    const auto& st = def.states[size_t(l.state)];
    if (st.clip) {
      const AnimationClip& clip = *st.clip;
      float ct = clip.ClipTime(l.time);
      // Right after a transition w is 0 and the snapshot itself is shown, which avoids a jump;
      // 0.05 into a 0.2 second crossfade it is 0.25.
      float w = l.blending ? std::clamp(l.blendElapsed / l.blendDuration, 0.0f, 1.0f) : 1.0f;
      const auto& map = l.trackSlots[size_t(l.state)];
      const auto& tracks = clip.tracks();
      for (size_t i = 0; i < tracks.size() && i < map.size(); ++i) {
        int s = map[i];
        if (s < 0) continue;
        Property p = slots_[size_t(s)].property;
        Vector4 v = tracks[i].Sample(ct);
        if (w < 1 && l.hasSnapshot[size_t(s)]) v = Blend(p, l.snapshot[size_t(s)], v, w);
        // The base is what a lower layer stored in this evaluation, or else the slot's present
        // value. A float not yet written has neither, so it takes v in full.
        if (li > 0 && def.weight < 1) {
          Vector4 base;
          if (dirty_[size_t(s)])
            base = pending_[size_t(s)];
          else if (!ReadSlot(s, base))
            base = v;
          v = Blend(p, base, v, def.weight);
        }
        pending_[size_t(s)] = v;
        dirty_[size_t(s)] = 1;
      }
    }

    // Advance.
    float len = st.clip ? st.clip->length() : 0;
    // State speed moves the clip but not the crossfade: a step of 0.1 at speed 2 adds 0.2 to time
    // and 0.1 to blendElapsed. Time is not wrapped here; ClipTime does that when sampling.
    l.time += step * st.speed;
    if (l.time < 0) l.time = 0;
    l.prevNorm = l.norm;
    l.norm = l.time / (len > 0 ? len : 1.0f);
    if (l.blending) {
      l.blendElapsed += step;
      if (l.blendElapsed >= l.blendDuration) l.blending = false;
    }
  }

  // Writing after the last layer means a target receives the combined value once, not each layer's
  // part.
  for (size_t s = 0; s < slots_.size(); ++s) {
    if (!dirty_[s]) continue;
    Slot& sl = slots_[s];
    GameObject* go = sl.target.Get();
    if (!go) continue;
    const Vector4& v = pending_[s];
    Transform& t = go->transform();
    switch (sl.property) {
      case Property::Position: t.SetLocalPosition(Vector3(v)); break;
      case Property::Scale: t.SetLocalScale(Vector3(v)); break;
      case Property::Rotation: t.SetLocalRotation(ToQuat(v)); break;
      case Property::Float:
        sl.setter(*go, v.x);
        // Kept for ReadSlot, which needs it for snapshots and layer blending.
        sl.last = v;
        sl.written = true;
        break;
    }
  }
}

// Returns the index into values_, or -1 for an unknown name or a wrong type; setters then do
// nothing and getters return false or 0.
int Animator::Param(std::string_view name, AnimatorParameterType type, const char* op) const {
  int i = controller_ ? controller_->ParameterIndex(name) : -1;
  if (i < 0) {
    if (FirstWarning('n', name)) Warn(fmt::format("{}: no parameter \"{}\"; ignored", op, name));
    return -1;
  }
  AnimatorParameterType actual = controller_->parameters()[size_t(i)].type;
  if (actual != type) {
    if (FirstWarning('y', name)) Warn(fmt::format("{}: parameter \"{}\" is a {}, not a {}; ignored", op, name, ParamTypeName(actual), ParamTypeName(type)));
    return -1;
  }
  return i;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Param(name, AnimatorParameterType::Bool, "SetBool"); i >= 0) values_[size_t(i)] = value ? 1 : 0;
}
bool Animator::GetBool(std::string_view name) const {
  int i = Param(name, AnimatorParameterType::Bool, "GetBool");
  return i >= 0 && values_[size_t(i)] != 0;
}
void Animator::SetTrigger(std::string_view name) {
  if (int i = Param(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) values_[size_t(i)] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = Param(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) values_[size_t(i)] = 0;
}
void Animator::SetFloat(std::string_view name, float value) {
  // A NaN or infinite value is dropped and the old one stays.
  if (int i = Param(name, AnimatorParameterType::Float, "SetFloat"); i >= 0 && std::isfinite(value)) values_[size_t(i)] = value;
}
float Animator::GetFloat(std::string_view name) const {
  int i = Param(name, AnimatorParameterType::Float, "GetFloat");
  return i >= 0 ? float(values_[size_t(i)]) : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (int i = Param(name, AnimatorParameterType::Int, "SetInteger"); i >= 0) values_[size_t(i)] = value;
}
int Animator::GetInteger(std::string_view name) const {
  int i = Param(name, AnimatorParameterType::Int, "GetInteger");
  return i >= 0 ? int(values_[size_t(i)]) : 0;
}
bool Animator::HasParameter(std::string_view name) const { return controller_ && controller_->ParameterIndex(name) >= 0; }

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  if (layer < 0 || size_t(layer) >= layers_.size()) {
    if (FirstWarning('l', std::to_string(layer))) Warn(fmt::format("Play(\"{}\"): no layer {}; ignored", stateName, layer));
    return;
  }
  // layers_ is filled only from a controller, so a layer in range means controller_ is set.
  int s = controller_->StateIndex(stateName, layer);
  if (s < 0) {
    if (FirstWarning('s', stateName)) Warn(fmt::format("Play: no state \"{}\" on layer {}; ignored", stateName, layer));
    return;
  }
  // Entering with no blend also ends a crossfade under way on this layer.
  EnterState(layers_[size_t(layer)], s, normalizedTime, 0, false);
}

const std::string& Animator::CurrentStateName(int layer) const {
  if (!controller_ || layer < 0 || size_t(layer) >= layers_.size()) return kEmpty;
  int s = layers_[size_t(layer)].state;
  if (s < 0) return kEmpty;
  return controller_->layers()[size_t(layer)].states[size_t(s)].name;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && size_t(layer) < layers_.size() && layers_[size_t(layer)].blending;
}

// After an evaluation this is already one step past the pose on show, because time advances after
// sampling.
float Animator::NormalizedTime(int layer) const {
  return layer >= 0 && size_t(layer) < layers_.size() ? layers_[size_t(layer)].norm : 0.0f;
}

}  // namespace eng
