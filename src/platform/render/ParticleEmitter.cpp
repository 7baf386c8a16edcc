/*
 * Ages and moves the live particles, drops the expired ones, then spawns new ones from the time
 * elapsed, so a newborn first moves on the next step.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace rb {

void ParticleEmitter::burst(int count) {
    for (int i = 0; i < count; ++i) spawn();
}

void ParticleEmitter::awake() {
    if (burstOnAwake > 0) burst(burstOnAwake);
}

void ParticleEmitter::update() { simulate(hasEngine() ? engine().time().deltaTime : 0.0f); }

void ParticleEmitter::simulate(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        // Clamped at zero so that a long frame stops a particle instead of reversing it; drag 1.5
        // over 0.1 s keeps 0.85 of the velocity.
        p.velocity *= std::max(0.0f, 1.0f - drag * dt);
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (!emitting) {
        carry_ = 0;
        return;
    }
    // Fractions of a particle carry over between frames: rate 40 at 60 frames a second adds about
    // 0.67 a frame, two particles every three frames.
    carry_ += rate * dt;
    while (carry_ >= 1.0f) {
        spawn();
        carry_ -= 1.0f;
    }
}

void ParticleEmitter::spawn() {
    if (particles_.size() >= maxParticles) return;
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    Vec3 dir{unit(rng_), unit(rng_), unit(rng_)};
    const float len = glm::length(dir);
    dir = len > 1e-4f ? dir / len : Vec3(0, 1, 0);
    std::uniform_real_distribution<float> spread(0.5f, 1.0f);
    Particle p;
    p.position = transform().position();
    p.velocity = baseVelocity + dir * speed * spread(rng_);
    p.life = lifetime * spread(rng_);
    particles_.push_back(p);
}

}  // namespace rb
