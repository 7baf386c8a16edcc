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
    // On a screen narrower than this width-to-height ratio (a 4:3 tablet) the camera keeps the
    // ratio's horizontal view and shows more above and below instead; 0: the vertical view is fixed.
    float narrowestAspect = 0;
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

    // A small, quickly decaying shake of the drawn view (a landed blow). Only what is drawn moves:
    // the camera's transform, and so its own motion, rays and screen points, stay as they are.
    // `metres`: the largest offset, at the start; a stronger shake replaces a weaker one.
    void shake(float metres, float seconds);
    // The offset of the drawn view at level time `now`, in world space (zero when still).
    Vec3 shakeOffset(float now) const;
    // viewMatrix() moved by the shake at level time `now`: what the renderer draws with.
    Mat4 drawViewMatrix(float now) const;

private:
    // tan of half the vertical view drawn on a screen of this aspect.
    float tanHalfView(float aspect) const;

    float shakeMetres_ = 0;
    float shakeSeconds_ = 0;
    float shakeStartedAt_ = 0;
};

}  // namespace rb
