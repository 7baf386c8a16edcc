#pragma once
// A camera of the scene. Cameras draw in ascending `depth`; a higher depth draws over a lower one,
// so the taunt camera shows in front of the arena camera while both are active.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace rb {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 1000.0f;
    float depth = 0;
    bool clearsBackground = true;  // false: draws over the cameras below it without clearing colour

    // View and projection of the left-handed world (+z into the screen).
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    // The ray from the camera through a screen point (pixels, origin bottom-left).
    Ray screenPointToRay(Vec2 point, Vec2 screen) const;
    // Screen position (pixels) of a world point; z is the distance in front of the camera.
    Vec3 worldToScreenPoint(const Vec3& world, Vec2 screen) const;
};

}  // namespace rb
