#pragma once
// Keyframed motion of a hierarchy: local position, rotation (Euler-angle or quaternion keys) and scale
// of objects found by path below the animated object (a character's bones: "Hips/Spine/Head"; ""
// is the animated object itself), and any float property through a setter, so that UI and game code
// can be animated (an image's alpha, a light's intensity) without this module knowing them.
//
//   auto clip = std::make_shared<eng::AnimationClip>("Wave", true);
//   clip->EulerRotation("Body/ArmR", {{0, {0, 0, 0}}, {0.5f, {0, 0, 80}}, {1, {0, 0, 0}}});
//   clip->Float("", "alpha", [](eng::GameObject& o, float a) { ... }, {{0, 0}, {0.3f, 1}});
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace eng {

class GameObject;

enum class Interpolation {
  Linear,  // straight between keys (rotations: shortest-path slerp)
  Smooth,  // smooth curve through the keys, easing in and out at the ends (rotations: eased slerp)
  Step     // holds each key until the next
};

template <class T>
struct Keyframe {
  float time;  // seconds
  T value;
};

class AnimationClip {
 public:
  enum class Property { Position, Rotation, Scale, Float };
  using FloatSetter = std::function<void(GameObject& target, float value)>;

  // One animated value. Values are kept as Vector4: xyz for positions, scales and Euler angles,
  // (x, y, z, w) for quaternions, x for floats.
  struct Track {
    std::string path;
    Property property = Property::Position;
    std::string propertyName;  // floats only: names the value so that clips share it when blending
    FloatSetter setter;
    Interpolation interpolation = Interpolation::Linear;
    bool eulerKeys = false;    // rotation keys are Euler angles (degrees), interpolated as angles
    std::vector<float> times;
    std::vector<Vector4> values;

    // The value at time t (clamped to the first and last key). Rotations come out as quaternions.
    Vector4 Sample(float t) const;
  };

  explicit AnimationClip(std::string name = {}, bool loop = false);

  const std::string& name() const { return name_; }
  bool loop() const { return loop_; }
  void SetLoop(bool on) { loop_ = on; }
  // Seconds: the time of the last key unless set.
  float length() const { return length_ > 0 ? length_ : keysLength_; }
  void SetLength(float seconds) { length_ = seconds > 0 ? seconds : 0; }

  // Keys need not be given in order. A track without keys is ignored (with a log line).
  AnimationClip& Position(std::string path, std::vector<Keyframe<Vector3>> keys, Interpolation i = Interpolation::Smooth);
  AnimationClip& Scale(std::string path, std::vector<Keyframe<Vector3>> keys, Interpolation i = Interpolation::Smooth);
  AnimationClip& EulerRotation(std::string path, std::vector<Keyframe<Vector3>> degrees,
                               Interpolation i = Interpolation::Smooth);
  AnimationClip& Rotation(std::string path, std::vector<Keyframe<Quaternion>> keys, Interpolation i = Interpolation::Smooth);
  AnimationClip& Float(std::string path, std::string propertyName, FloatSetter setter, std::vector<Keyframe<float>> keys,
                       Interpolation i = Interpolation::Linear);

  const std::vector<Track>& tracks() const { return tracks_; }

  // Poses the hierarchy under `root` at time t (wrapped when looping); outside any animator, for
  // tools and previews. Paths that are not found are skipped.
  void SampleAnimation(GameObject& root, float t) const;
  // The clip time for a time since the clip started: wrapped when looping, held at the end otherwise.
  float ClipTime(float t) const;

 private:
  Track& Add(std::string path, Property p, Interpolation i);
  void Finish(Track& t);

  std::string name_;
  bool loop_;
  float length_ = 0;
  float keysLength_ = 0;
  std::vector<Track> tracks_;
};

}  // namespace eng
