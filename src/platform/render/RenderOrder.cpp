/*
 * Sorts a scene's active, enabled components into the renderer's lists in one walk, and tests
 * world matrices for mirroring.
 */
#include "platform/render/RenderOrder.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace rb {

RenderList gatherRenderList(const Scene& scene) {
    RenderList list;
    scene.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (const auto& c : o.components()) {
            if (!c->enabled()) continue;
            if (auto* cam = dynamic_cast<const Camera*>(c.get())) list.cameras.push_back(cam);
            else if (auto* mr = dynamic_cast<const MeshRenderer*>(c.get())) {
                // Meshes without indices are left out here, so later users of the list can rely on
                // a mesh with something to draw.
                if (mr->mesh && !mr->mesh->indices.empty()) list.meshes.push_back(mr);
            } else if (auto* pe = dynamic_cast<const ParticleEmitter*>(c.get())) list.emitters.push_back(pe);
            else if (auto* l = dynamic_cast<const Light*>(c.get()); l && !list.sun) list.sun = l;
        }
    });
    std::stable_sort(list.cameras.begin(), list.cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return list;
}

// Only the rotation and scale part counts: scale (-1, 1, 1) gives -1 and mirrors, while (-1, -1,
// 1) gives 1 and does not.
bool mirrors(const Mat4& model) { return glm::determinant(Mat4(glm::mat3(model))) < 0; }

}  // namespace rb
