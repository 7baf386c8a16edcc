#pragma once
// A simple particle source for sparks and trails: emits at a rate while `emitting`, or a burst on
// demand, each particle flying off with a random velocity, slowing, falling and fading from
// `startColor` to `endColor` while its size goes from `startSize` to `endSize`. Particles live in
// world space, so a moving emitter leaves a trail. The simulation runs in the frame tick with its
// own generator, so it never disturbs the game's random sequence.
#include <random>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Widgets.h"

namespace rb {

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float life = 1;
};

class ParticleEmitter : public Component {
public:
    bool emitting = true;
    float rate = 40;             // particles a second while emitting
    float lifetime = 0.6f;       // seconds
    float speed = 1.5f;          // metres a second, in a random direction
    Vec3 baseVelocity{0, 0, 0};  // added to every particle
    float gravity = 0;           // metres a second squared, downwards
    float drag = 1.5f;           // fraction of speed lost a second
    float startSize = 0.15f, endSize = 0.02f;  // metres
    Color startColor{1, 0.85f, 0.3f, 1};
    Color endColor{1, 0.2f, 0.05f, 0};
    bool additive = true;        // glow (fire, magic) rather than smoke
    std::size_t maxParticles = 400;
    int burstOnAwake = 0;        // particles emitted at once when the object appears (explosions)

    // Emits `count` particles at once (explosions).
    void burst(int count);
    // Restarts the emitter's own generator, so that a model's burst looks the same on every copy.
    void reseed(unsigned seed) { rng_.seed(seed ? seed : 0x5eed); }
    const std::vector<Particle>& particles() const { return particles_; }
    void awake() override;
    void update() override;
    // Advances by `dt` seconds (the frame tick calls it with the frame time).
    void simulate(float dt);

private:
    void spawn();
    std::vector<Particle> particles_;
    float carry_ = 0;
    std::minstd_rand rng_{0x5eed};
};

}  // namespace rb
