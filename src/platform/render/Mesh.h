#pragma once
// Triangle meshes as loaded from assets/ (flat-shaded, vertex colours), and the renderer
// component that draws one with its own material instance.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Widgets.h"

namespace rb {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec3> colors;
    std::vector<unsigned> indices;
    mutable unsigned gpuHandle = 0;  // the renderer's upload, if any
};

class MeshRenderer : public Component {
public:
    std::shared_ptr<const MeshData> mesh;
    // The material instance of this renderer: "_Color" multiplies the vertex colours.
    Color color{1, 1, 1, 1};
    float emissive = 0;     // 0..1: glows regardless of light (spell orb)
    bool castShadows = true;
    // A hit flash: the lit colour goes `flash.a` of the way towards flash.rgb (set by MaterialFlash).
    Color flash{1, 1, 1, 0};
    void setColor(const Color& c) { color = c; }
    void setMaterialColor(std::string_view property, const Color& c) {
        if (property == "_Color") color = c;
    }
};

}  // namespace rb
