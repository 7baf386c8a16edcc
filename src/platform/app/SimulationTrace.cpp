/*
 * Hashes the simulation's state and stores the results as step-numbered entries, either flushed to
 * a file or held in a bounded queue that starts afresh when the scene load count changes.
 */
#include "platform/app/SimulationTrace.h"

#include "platform/core/Engine.h"
#include "platform/core/StateHash.h"
#include "platform/physics/PhysicsSystem.h"

namespace rb {

std::uint64_t simulationHash(Engine& engine) {
    StateHash hash;
    // Physics is fed in before the session, and runs being compared must share that order; without
    // a physics system this part is skipped.
    if (const PhysicsSystem* physics = engine.system<PhysicsSystem>()) physics->addToStateHash(hash);
    if (engine.scene()) engine.session().addToStateHash(hash, *engine.scene());
    return hash.value();
}

std::string traceLine(long step, std::uint64_t hash) { return std::to_string(step) + " " + StateHash::hex(hash); }

TraceFile::TraceFile(const std::filesystem::path& file) : out_(file, std::ios::trunc) {}

void TraceFile::add(long step, std::uint64_t hash) { out_ << traceLine(step, hash) << '\n' << std::flush; }

void SceneTrace::add(long step, std::uint64_t hash, long sceneLoads) {
    if (sceneLoads != sceneLoads_) {
        lines_.clear();
        sceneLoads_ = sceneLoads;
    }
    // Dropping the oldest line before adding keeps the queue within kMaxLines.
    if (lines_.size() == kMaxLines) lines_.pop_front();
    lines_.emplace_back(step, hash);
}

}  // namespace rb
