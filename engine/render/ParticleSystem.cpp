/*
 * Emits, moves and ages particles held in one vector, and keeps enabled systems in a shared list.
 * Simulate first ages and moves what is alive, then spawns for the time passed, so new particles
 * start at age zero and first move on the next call. Play and Stop steer emission alone; particles
 * already out live on until they expire or Clear drops them.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderList.h"

namespace eng {
namespace {
// Each system gets its own seed in order of creation, so repeated runs make the same effects.
uint32_t nextSeed = 0x9E3779B9u;

// Systems in existence; the list of enabled ones keeps room for all of them, so enabling one never grows it.
size_t liveSystems = 0;
}  // namespace

// The low bit is forced on because xorshift never leaves a state of zero.
ParticleSystem::ParticleSystem() : rng_(nextSeed | 1u) {
  nextSeed = nextSeed * 1664525u + 1013904223u;
  auto& enabled = RenderList<ParticleSystem>::Items();
  if (enabled.capacity() < ++liveSystems) enabled.reserve(std::max<size_t>(16, liveSystems * 2));
}
ParticleSystem::~ParticleSystem() {
  RenderList<ParticleSystem>::Remove(this);
  --liveSystems;
}
const std::vector<ParticleSystem*>& ParticleSystem::All() { return RenderList<ParticleSystem>::Items(); }

float ParticleSystem::Random01() {
  // xorshift32: small, fast, and ours alone.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result runs from 0 to 1 with both ends possible.
  return float(rng_ >> 8) * (1.0f / 16777215.0f);
}

void ParticleSystem::ReserveParticles() {
  const size_t n = size_t(std::max(maxParticles, 0));
  if (particles_.capacity() < n) particles_.reserve(n);
}

void ParticleSystem::Awake() { ReserveParticles(); }

void ParticleSystem::OnEnable() {
  RenderList<ParticleSystem>::Add(this);
  if (playOnAwake) {
    Clear();
    // Emitting is switched off first so that Play restarts the cycle instead of carrying on.
    playing_ = emitting_ = false;
    Play();
  }
}

void ParticleSystem::OnDisable() {
  RenderList<ParticleSystem>::Remove(this);
  Stop();
  Clear();
  playing_ = false;
}

void ParticleSystem::Play() {
  if (!emitting_) {
    cycleTime_ = 0;
    emitCarry_ = 0;
    nextBurst_ = 0;
  }
  playing_ = emitting_ = true;
  ReserveParticles();
}

void ParticleSystem::Stop() {
  playing_ = false;
  emitting_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int n) {
  for (int k = 0; k < n && int(particles_.size()) < maxParticles; ++k) Spawn();
}

void ParticleSystem::Spawn() {
  Vector3 pos(0), dir(0, 0, 1);
  switch (shape) {
    case ParticleShape::Sphere: {
      // Uniform direction, uniform in the ball's volume.
      float z = Random01() * 2 - 1, a = Random01() * 2 * kPi, r = std::sqrt(std::max(0.0f, 1 - z * z));
      dir = Vector3(r * std::cos(a), z, r * std::sin(a));
      // Volume grows with the cube of the distance, hence the cube root: a draw of 0.5 lands at
      // about 0.79 of the radius.
      pos = dir * shapeRadius * std::cbrt(Random01());
      break;
    }
    case ParticleShape::Cone: {
      float a = Random01() * 2 * kPi, rr = std::sqrt(Random01());
      Vector3 base(std::cos(a) * rr, std::sin(a) * rr, 0);
      pos = base * shapeRadius;
      // Tilt grows towards the rim: the centre shoots along +Z and the rim leaves at shapeAngle.
      // The clamp to 89 degrees keeps the tangent finite.
      float spread = std::tan(std::clamp(shapeAngle, 0.0f, 89.0f) * kDeg2Rad);
      dir = glm::normalize(Vector3(0, 0, 1) + base * spread);
      break;
    }
    case ParticleShape::Circle: {
      float a = Random01() * 2 * kPi;
      dir = Vector3(std::cos(a), 0, std::sin(a));
      pos = dir * shapeRadius;
      break;
    }
  }
  Particle p;
  p.position = pos;
  p.velocity = dir * startSpeed;
  if (worldSpace) {
    const Transform& t = transform();
    p.position = t.TransformPoint(pos);
    p.velocity = t.rotation() * p.velocity;
  }
  p.age = 0;
  // Kept above zero, as ColorOf and SizeOf divide by it.
  p.lifetime = std::max(startLifetime, 1e-3f);
  p.size = startSize;
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  // Age and move; dead particles are swapped out, as order does not show in soft blended dots.
  Vector3 g = Vector3(0, -9.81f, 0) * gravityModifier;
  // Local velocities are in the object's axes, so world gravity is turned into them.
  if (!worldSpace) g = glm::inverse(transform().rotation()) * g;
  for (size_t k = 0; k < particles_.size();) {
    Particle& p = particles_[k];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // k stays put so that the particle moved into this slot is aged too.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    ++k;
  }
  if (emitting_) {
    // Bursts fire in time order whatever order content listed them in.
    auto earlier = [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; };
    if (!std::is_sorted(bursts.begin(), bursts.end(), earlier)) {
      std::sort(bursts.begin(), bursts.end(), earlier);
      // Sorting moves the entries, so the position is found again from the cycle time.
      nextBurst_ = 0;
      while (nextBurst_ < bursts.size() && bursts[nextBurst_].time < cycleTime_) ++nextBurst_;
    }
    float d = std::max(duration, 1e-3f);
    float remaining = dt;
    while (remaining > 0 && emitting_) {
      // A step stops at the end of the cycle: with duration 1, at 0.9 and 0.3 left, it runs 0.1,
      // wraps, then runs 0.2.
      float step = std::min(remaining, d - cycleTime_);
      float end = cycleTime_ + step;
      for (; nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end; ++nextBurst_) Emit(bursts[nextBurst_].count);
      emitCarry_ += rateOverTime * step;
      int n = int(emitCarry_);
      // The fraction waits for the next step: 2.5 due emits 2 and carries 0.5.
      emitCarry_ -= float(n);
      Emit(n);
      cycleTime_ = end;
      remaining -= step;
      if (cycleTime_ >= d - 1e-6f) {
        if (looping) {
          cycleTime_ = 0;
          nextBurst_ = 0;
        } else {
          emitting_ = false;
        }
      }
    }
  }
  // A one-shot left to run out counts as playing until its last particle is gone.
  if (!emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  if (!colorOverLifetime) return p.color;
  Color m = Lerp(lifeStartColor, lifeEndColor, Clamp01(p.age / p.lifetime));
  return {p.color.r * m.r, p.color.g * m.g, p.color.b * m.b, p.color.a * m.a};
}

float ParticleSystem::SizeOf(const Particle& p) const {
  if (!sizeOverLifetime) return p.size;
  return p.size * Lerp(lifeStartSize, lifeEndSize, Clamp01(p.age / p.lifetime));
}

}  // namespace eng
