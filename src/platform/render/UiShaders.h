/*
 * Holds the two shader sources that the interface's quads are drawn with. The vertex stage passes
 * the shape through unchanged, and the fragment stage picks a look by mode and derives its edges
 * from a distance, so corners need no extra geometry.
 */
#pragma once
// GLSL of the interface pass: rounded rectangles (plain or with a picture) and text, in one
// batched vertex format. Interface colours are sRGB, blended as authored.
namespace rb::shaders {

// Maps pixels to clip space: on a screen 1280 wide, x 640 lands on 0. There is no #version line
// here, so one has to be put in front before compiling.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;   // pixels, origin bottom-left
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;      // pixels from the centre of the whole rectangle
layout(location = 4) in vec4 aShape;      // half width, half height, corner radius, mode
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// d is the signed distance to the rounded edge, negative inside, and 0.5 - d turns it into a
// one-pixel smooth border. The radius is limited to half the shorter side, so an oversized one
// gives a pill. Text returns before any of this. A mode value of 7 draws a ring 3 pixels wide.
inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    int mode = int(vShape.w + 0.5);   // 0 plain, 1 picture, 2 text, 3 soft shadow, 4 and up a ring
    if (vShape.w > 3.5) {
        mode = 4;
    }
    if (mode == 2) {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
        return;
    }
    vec2 halfSize = vShape.xy;
    float r = min(vShape.z, min(halfSize.x, halfSize.y));
    vec2 q = abs(vLocal) - halfSize + r;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    if (mode == 3) {
        fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(-r * 0.6 - 2.0, r * 0.6 + 6.0, d)));
        return;
    }
    if (mode == 4) {  // the inner band of the rectangle, as wide as the mode's excess over 4
        float width = vShape.w - 4.0;
        fragColor = vec4(vColor.rgb, vColor.a * clamp(0.5 - d, 0.0, 1.0) * clamp(d + width + 0.5, 0.0, 1.0));
        return;
    }
    float cover = clamp(0.5 - d, 0.0, 1.0);
    vec4 c = vColor;
    if (mode == 1) c *= texture(uTexture, vUv);
    fragColor = vec4(c.rgb, c.a * cover);
}
)";

}  // namespace rb::shaders
