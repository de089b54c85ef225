#pragma once
// A particle effect simulated on the CPU in Update and drawn as soft round camera-facing billboards.
// It draws its randomness from a private generator, so effects never shift the game's random sequence.
// Deactivating the object stops and hides it; activating it again replays it when playOnAwake is set.
// Its particle buffer holds maxParticles and is kept for the component's life, so playing again, or
// emitting, allocates nothing once the buffer is there.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {

enum class ParticleShape { Sphere, Cone, Circle };

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 10;
};

struct Particle {
  Vector3 position, velocity;
  float age, lifetime, size;
  Color color;
};

class ParticleSystem : public Component {
 public:
  ParticleSystem();
  ~ParticleSystem() override;

  // Main settings.
  float duration = 1;  // seconds of one emission cycle
  bool looping = false;
  bool playOnAwake = true;
  float startLifetime = 1;  // seconds
  float startSpeed = 3;     // metres per second
  float startSize = 0.3f;   // metres
  Color startColor = Color::White();
  float gravityModifier = 0;  // 1: falls at 9.81 m/s²
  int maxParticles = 500;
  // True: particles stay where they were born when the object moves.
  bool worldSpace = true;

  // Emission: continuous rate plus bursts within each cycle.
  float rateOverTime = 10;  // particles per second
  std::vector<ParticleBurst> bursts;

  // Shape: where particles start and which way they fly (cone: about the object's forward axis;
  // circle: in the object's XZ plane, outwards).
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 0.2f;
  float shapeAngle = 25;  // cone half-angle, degrees

  // Over each particle's life: colour multiplied from start to end (end alpha 0 fades out), size
  // multiplied from start to end.
  bool colorOverLifetime = true;
  Color lifeStartColor = Color::White(), lifeEndColor{1, 1, 1, 0};
  bool sizeOverLifetime = false;
  float lifeStartSize = 1, lifeEndSize = 0;

  // Makes the particle buffer now (otherwise made on the first activation): a template whose effect
  // starts inactive calls it, so that a pooled copy allocates nothing when it first plays.
  void ReserveParticles();

  void Play();
  // Stops emitting; live particles finish their lives.
  void Stop();
  // Removes every live particle.
  void Clear();
  // Playing until stopped; a cycle that does not loop plays until its last particle has died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return int(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Emits n particles now.
  void Emit(int n);
  // Seeds the private generator (each system starts from its own fixed seed).
  void SetRandomSeed(uint32_t seed) { rng_ = seed ? seed : 1u; }
  // Advances by dt seconds; Update calls it with the frame's game time.
  void Simulate(float dt);

  // Current colour and size of a particle, after the over-life settings.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  static const std::vector<ParticleSystem*>& All();

 private:
  float Random01();
  void Spawn();

  std::vector<Particle> particles_;
  uint32_t rng_;
  float cycleTime_ = 0;    // seconds into the current cycle
  float emitCarry_ = 0;    // fraction of a particle owed by the rate
  size_t nextBurst_ = 0;
  bool playing_ = false, emitting_ = false;
};

}  // namespace eng
