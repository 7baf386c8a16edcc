#pragma once
// Physics settings that outlive scenes and physics systems, one set per thread: the layer collision
// matrix and the pairs of colliders told to ignore each other. The physics system reads them;
// `version()` changes whenever one of them does, so it knows to filter its pairs again.
namespace rb {

class Collider;

namespace PhysicsSettings {

bool isIgnored(const Collider* a, const Collider* b);
// Drops every ignored pair that names this collider (it is going away).
void forget(const Collider* c);
unsigned version();
// Every layer collides with every other again and no pair is ignored (tests start clean).
void reset();

}  // namespace PhysicsSettings
}  // namespace rb
