#pragma once
// The physics settings of one engine, which outlive its scenes: the layer collision matrix and the
// pairs of colliders told to ignore each other. The engine's physics system owns them and reads
// them; `version()` changes whenever one of them does, so it knows to filter its pairs again.
#include <array>
#include <utility>
#include <vector>

namespace rb {

class Collider;

class PhysicsSettings {
public:
    static constexpr int kLayerCount = 32;

    PhysicsSettings() { layerMasks_.fill(kAllLayers); }

    // Whether objects of two layers collide (every pair does at first); a layer out of range
    // collides with everything and cannot be changed.
    void setLayerCollision(int layerA, int layerB, bool collide);
    bool layersCollide(int layerA, int layerB) const;
    // Never report or resolve anything between these two colliders (or again, with false).
    void ignore(const Collider& a, const Collider& b, bool ignore);
    bool isIgnored(const Collider* a, const Collider* b) const;
    // Drops every ignored pair that names this collider (it is going away).
    void forget(const Collider* c);
    unsigned version() const { return version_; }

private:
    using Pair = std::pair<const Collider*, const Collider*>;
    static constexpr unsigned kAllLayers = 0xFFFFFFFFu;
    static Pair ordered(const Collider* a, const Collider* b) { return a < b ? Pair{a, b} : Pair{b, a}; }
    static bool validLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

    std::array<unsigned, kLayerCount> layerMasks_;  // bit b of entry a: layers a and b collide
    std::vector<Pair> ignored_;                     // sorted pairs (smaller pointer first)
    unsigned version_ = 1;
};

}  // namespace rb
