#include "platform/render/Mesh.h"

#include <algorithm>
#include <unordered_map>

namespace rb {
namespace {

// The triangles whose indices lie in [from, to) of `mesh`, with their corners renumbered.
std::shared_ptr<MeshData> trianglesOf(const MeshData& mesh, std::size_t from, std::size_t to) {
    auto part = std::make_shared<MeshData>();
    std::unordered_map<unsigned, unsigned> corner;  // index in `mesh` -> index in `part`
    for (std::size_t i = from; i < to; ++i) {
        const unsigned v = mesh.indices[i];
        auto [it, added] = corner.try_emplace(v, static_cast<unsigned>(part->positions.size()));
        if (added) {
            part->positions.push_back(mesh.positions[v]);
            if (v < mesh.normals.size()) part->normals.push_back(mesh.normals[v]);
            if (v < mesh.colors.size()) part->colors.push_back(mesh.colors[v]);
        }
        part->indices.push_back(it->second);
    }
    return part;
}

}  // namespace

MeshHalves splitMesh(const MeshData& mesh, std::size_t firstTriangle) {
    const std::size_t cut = std::min(firstTriangle * 3, mesh.indices.size());
    return {trianglesOf(mesh, 0, cut), trianglesOf(mesh, cut, mesh.indices.size())};
}

}  // namespace rb
