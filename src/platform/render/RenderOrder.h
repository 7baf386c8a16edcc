#pragma once
// What the renderer draws this frame, gathered from the scene in hierarchy order: the active
// cameras by ascending depth (a later one draws over an earlier one; equal depths keep scene
// order), the active mesh renderers, particle emitters and the sun.
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleEmitter.h"

namespace rb {

class Scene;

struct RenderList {
    std::vector<const Camera*> cameras;
    std::vector<const MeshRenderer*> meshes;
    std::vector<const ParticleEmitter*> emitters;
    const Light* sun = nullptr;
};

RenderList gatherRenderList(const Scene& scene);

// True when this world matrix mirrors (negative determinant): the winding of its triangles flips.
bool mirrors(const Mat4& model);

}  // namespace rb
