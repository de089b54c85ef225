/*
 * Stores keyframe tracks and writes their values at a given time onto an object and its children.
 * Each builder method adds one track, fills in its keys and passes it to Finish, which sorts and
 * cleans them and extends the clip's length. SampleAnimation then maps the time into the clip,
 * finds each track's target by path and applies the sampled value. All kinds of value travel as a
 * Vector4, so one interpolation routine serves positions, scales, rotations and floats. Sampling
 * relies on the order and pairing of keys that Finish sets up.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// The quaternion constructor takes w first while the vector keeps it last, so the two helpers must
// stay exact mirrors.
Quaternion ToQuat(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }
Vector4 FromQuat(const Quaternion& q) { return Vector4(q.x, q.y, q.z, q.w); }

float SmoothStep(float u) { return u * u * (3 - 2 * u); }

}  // namespace

// Expects times in ascending order with one value for each. Outside the keys it holds the first or
// last value.
Vector4 AnimationClip::Track::Sample(float t) const {
  const size_t n = times.size();
  if (n == 0) return Vector4(0);
  // Euler keys become a quaternion only after interpolation in degrees. Keys of 0 and 360
  // therefore give a full turn, which quaternion keys could not express.
  auto finish = [this](const Vector4& v) {
    if (property == Property::Rotation && eulerKeys) return FromQuat(FromEuler(Vector3(v)));
    return v;
  };
  // Written as a negation so that a NaN time also lands on the first key. Past this point t is
  // strictly later than the first key, so index b below is at least 1.
  if (n == 1 || !(t > times.front())) return finish(values.front());
  if (t >= times.back()) return finish(values.back());
  // Finds the first key later than t. With times 0, 0.06, 0.14 and t = 0.1, b is 2, a is 1 and u
  // is 0.5. Where two keys share a time, the later one becomes a, which gives an instant jump.
  size_t b = size_t(std::upper_bound(times.begin(), times.end(), t) - times.begin());
  size_t a = b - 1;
  float span = times[b] - times[a];
  float u = span > 0 ? (t - times[a]) / span : 1.0f;
  if (interpolation == Interpolation::Step) return finish(values[a]);

  // Quaternion keys turn along the arc between two keys, with smoothing only easing u; they don't
  // use the cubic below.
  bool quaternion = property == Property::Rotation && !eulerKeys;
  if (quaternion) {
    if (interpolation == Interpolation::Smooth) u = SmoothStep(u);
    return FromQuat(glm::normalize(glm::slerp(ToQuat(values[a]), ToQuat(values[b]), u)));
  }
  if (interpolation == Interpolation::Linear) return finish(values[a] + (values[b] - values[a]) * u);

  // Cubic Hermite with tangents from the neighbouring keys (flat at the first and last key).
  auto tangent = [&](size_t i) -> Vector4 {
    // The slope is per second across both neighbours: a middle key between two equal values, as in
    // 1, 1.07, 1, gets slope 0 and stays the peak.
    if (i == 0 || i + 1 >= n) return Vector4(0);
    float dt = times[i + 1] - times[i - 1];
    return dt > 0 ? (values[i + 1] - values[i - 1]) / dt : Vector4(0);
  };
  float u2 = u * u, u3 = u2 * u;
  float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
  // Multiplying by span turns the slopes from per second into per segment, as u runs from 0 to 1.
  // Without it, unevenly spaced keys would bend wrongly.
  Vector4 v = values[a] * h00 + tangent(a) * (h10 * span) + values[b] * h01 + tangent(b) * (h11 * span);
  return finish(v);
}

AnimationClip::AnimationClip(std::string name, bool loop) : name_(std::move(name)), loop_(loop) {}

// The returned track is the last in the list and must go through Finish before another is added.
AnimationClip::Track& AnimationClip::Add(std::string path, Property p, Interpolation i) {
  Track& t = tracks_.emplace_back();
  t.path = std::move(path);
  t.property = p;
  t.interpolation = i;
  return t;
}

// Works only on the newest track, since a track without usable keys is removed with pop_back.
// After that the caller's reference is dead and must not be used.
void AnimationClip::Finish(Track& t) {
  // Keys sorted by time; non-finite times are dropped.
  std::vector<size_t> order(t.times.size());
  // Sorting indices keeps times and values paired, and the stable sort keeps keys of equal time in
  // the order given.
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return t.times[a] < t.times[b]; });
  std::vector<float> times;
  std::vector<Vector4> values;
  for (size_t i : order) {
    if (!std::isfinite(t.times[i])) continue;
    // Negative times are moved to 0, so several keys may end up sharing it.
    times.push_back(std::max(0.0f, t.times[i]));
    values.push_back(t.values[i]);
  }
  if (times.empty()) {
    Log::Warning("animation clip \"{}\": a track of \"{}\" has no usable keys and is ignored", name_, t.path);
    tracks_.pop_back();
    return;
  }
  // Quaternion keys on one hemisphere, so that each step turns the short way.
  if (t.property == Property::Rotation && !t.eulerKeys)
    for (size_t i = 1; i < values.size(); ++i)
      if (glm::dot(values[i - 1], values[i]) < 0) values[i] = -values[i];
  t.times = std::move(times);
  t.values = std::move(values);
  // The longest track sets the length; shorter ones hold their last value until then.
  keysLength_ = std::max(keysLength_, t.times.back());
}

AnimationClip& AnimationClip::Position(std::string path, std::vector<Keyframe<Vector3>> keys, Interpolation i) {
  Track& t = Add(std::move(path), Property::Position, i);
  for (auto& k : keys) t.times.push_back(k.time), t.values.emplace_back(k.value, 0.0f);
  Finish(t);
  return *this;
}

AnimationClip& AnimationClip::Scale(std::string path, std::vector<Keyframe<Vector3>> keys, Interpolation i) {
  Track& t = Add(std::move(path), Property::Scale, i);
  for (auto& k : keys) t.times.push_back(k.time), t.values.emplace_back(k.value, 0.0f);
  Finish(t);
  return *this;
}

AnimationClip& AnimationClip::EulerRotation(std::string path, std::vector<Keyframe<Vector3>> degrees, Interpolation i) {
  Track& t = Add(std::move(path), Property::Rotation, i);
  // Must be set before Finish, which would otherwise treat the degrees as quaternions and might
  // flip their signs.
  t.eulerKeys = true;
  for (auto& k : degrees) t.times.push_back(k.time), t.values.emplace_back(k.value, 0.0f);
  Finish(t);
  return *this;
}

AnimationClip& AnimationClip::Rotation(std::string path, std::vector<Keyframe<Quaternion>> keys, Interpolation i) {
  Track& t = Add(std::move(path), Property::Rotation, i);
  // Normalised here because the hemisphere check and slerp expect unit quaternions.
  for (auto& k : keys) t.times.push_back(k.time), t.values.push_back(FromQuat(glm::normalize(k.value)));
  Finish(t);
  return *this;
}

AnimationClip& AnimationClip::Float(std::string path, std::string propertyName, FloatSetter setter,
                                    std::vector<Keyframe<float>> keys, Interpolation i) {
  // Refused before a track is added, because sampling calls the setter without checking it.
  if (!setter) {
    Log::Warning("animation clip \"{}\": float \"{}\" has no setter and is ignored", name_, propertyName);
    return *this;
  }
  Track& t = Add(std::move(path), Property::Float, i);
  t.propertyName = std::move(propertyName);
  t.setter = std::move(setter);
  for (auto& k : keys) t.times.push_back(k.time), t.values.emplace_back(k.value, 0.0f, 0.0f, 0.0f);
  Finish(t);
  return *this;
}

// Zero, negative and NaN times give 0. With a length of 0.4, t = 1.0 becomes 0.2 when looping and
// 0.4 otherwise; a looping clip at an exact multiple of its length is back at the start.
float AnimationClip::ClipTime(float t) const {
  float len = length();
  if (len <= 0 || !(t > 0)) return 0;
  if (!loop_) return std::min(t, len);
  float w = std::fmod(t, len);
  return w;
}

// Tracks apply in the order they were added, so the later of two on the same property wins. A path
// that finds no child is skipped, and properties without a track keep their value.
void AnimationClip::SampleAnimation(GameObject& root, float t) const {
  float ct = ClipTime(t);
  for (const Track& tr : tracks_) {
    Transform* target = tr.path.empty() ? &root.transform() : root.transform().Find(tr.path);
    if (!target) continue;
    Vector4 v = tr.Sample(ct);
    switch (tr.property) {
      case Property::Position: target->SetLocalPosition(Vector3(v)); break;
      case Property::Scale: target->SetLocalScale(Vector3(v)); break;
      // Right for Euler tracks too, as Sample has already converted them.
      case Property::Rotation: target->SetLocalRotation(ToQuat(v)); break;
      case Property::Float: tr.setter(*target->gameObject(), v.x); break;
    }
  }
}

}  // namespace eng
