#pragma once
// GLSL sources of the scene passes (valid as GLSL 3.30 core and GLSL ES 3.00 once GlShader adds
// the version line). Colours are computed in linear light and encoded to sRGB at the end.
namespace rb::shaders {

// Batched meshes: every vertex names its piece, whose row in uPieces holds the world matrix
// (texels 0-3), the normal matrix (4-6), the material colour (7), (emissive, casts, -, -) (8) and
// the hit flash (linear colour, amount) (9).
// Prepended to the batched vertex shaders (kMeshVertex, kShadowVertex).
inline constexpr const char* kPieceFetch = R"(
uniform sampler2D uPieces;
layout(location = 3) in float aPiece;
vec4 pieceTexel(int column) { return texelFetch(uPieces, ivec2(column, int(aPiece + 0.5)), 0); }
mat4 pieceModel() { return mat4(pieceTexel(0), pieceTexel(1), pieceTexel(2), pieceTexel(3)); }
)";

// The sun, sky and fog the meshes are lit by, and the finish every lit colour gets. Prepended to
// both mesh shaders: per pixel it runs in the fragment shader, with VERTEX_LIGHTING (the cheaper
// materials of the quality ladder) in the vertex shader.
inline constexpr const char* kSurfaceLight = R"(
uniform vec3 uSunDir;         // direction the light travels
uniform vec3 uSunColor;
uniform float uAmbient;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform vec3 uCameraPos;
uniform float uFogStart;
uniform float uFogEnd;

// FAST_SHADING (where the profile asks for it) reaches the same picture with cheaper arithmetic for
// software GL: normals normalized per corner, the rim's cube by multiplying, and the sRGB-like
// encoding by square roots (within half a step of 8 bits of the power of 1/2.2).
vec3 encode(vec3 linearColor) {
    vec3 c = max(linearColor, vec3(0.0));
#ifdef FAST_SHADING
    vec3 root2 = sqrt(c);
    return 1.005113 * root2 + 0.071149 * sqrt(root2) - 0.07807 * c;
#else
    return pow(c, vec3(1.0 / 2.2));
#endif
}

// A soft rim keeps silhouettes readable against the sky.
float rimLight(vec3 n, vec3 world) {
    vec3 toEye = normalize(uCameraPos - world);
#ifdef FAST_SHADING
    float edge = 1.0 - max(dot(n, toEye), 0.0);
    return edge * edge * edge * 0.18;
#else
    return pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.18;
#endif
}

// How far towards the horizon's colour the fog takes a point `distance` metres from the eye.
float fogAmount(float distance) {
    float fog = clamp((distance - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0);
    return fog * fog;
}

// A lit colour (linear) with the material's glow, the hit flash and `fog`, then a gentle filmic
// shoulder and sRGB.
vec3 finish(vec3 color, vec3 base, float emissive, vec4 flash, float fog) {
    color = mix(color, base * 1.6, emissive);
    color = mix(color, flash.rgb, flash.a);
    color = mix(color, uSkyHorizon, fog);
    color = color / (1.0 + 0.15 * color);
    return encode(color);
}
)";

// Places a batched vertex in the world, the camera's view and the sun's view, then either passes
// the material on or lights the corner itself. In the lit variant finish() is not linear, so the
// rim is stored as the difference between two finished colours and can simply be added afterwards.
// Its 0.18 repeats the strength in rimLight(), and the two must change together. The fog colour
// goes through finish() as well, because that variant mixes fog in after encoding. The sky term
// blends by the normal's height: straight up takes uSkyTop, straight down uGround, sideways half
// of each.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec4 vShadow;
#ifdef VERTEX_LIGHTING
// The corner's finished colour in the sun's shadow and out of it, and what the rim adds at its
// strongest (edge on), before the fog. A pixel mixes the two by its shadow lookup, adds the rim
// by how far it faces away from the eye, then fogs by its distance: the ground's long faces reach
// from the fighters' feet to the horizon, and rim or fog taken at their corners would pale them
// all the way.
out vec3 vShaded;
out vec3 vLit;
out vec3 vRim;
out vec3 vToEye;
out float vFacing;  // the normal's part of vToEye: exact across a flat face
out float vBias;
flat out float vAlpha;
flat out vec3 vFogColor;
#else
out vec3 vWorld;
out vec3 vNormal;
out vec3 vColor;
flat out vec4 vMaterial;
flat out float vEmissive;
flat out vec4 vFlash;
#endif
void main() {
    vec4 world = pieceModel() * vec4(aPosition, 1.0);
    vShadow = uLightViewProj * world;
    gl_Position = uViewProj * world;
#ifdef VERTEX_LIGHTING
    vec3 n = normalize(mat3(pieceTexel(4).xyz, pieceTexel(5).xyz, pieceTexel(6).xyz) * aNormal);
    vec4 material = pieceTexel(7);
    vec3 base = aColor * material.rgb;
    float ndl = max(dot(n, -normalize(uSunDir)), 0.0);
    vBias = mix(0.0025, 0.0006, ndl);
    vec3 sky = mix(uGround, uSkyTop, n.y * 0.5 + 0.5);
    vec3 shaded = base * sky * uAmbient;
    vec3 lit = shaded + base * uSunColor * ndl;
    float emissive = pieceTexel(8).x;
    vec4 flash = pieceTexel(9);
    vShaded = finish(shaded, base, emissive, flash, 0.0);
    vLit = finish(lit, base, emissive, flash, 0.0);
    vRim = finish(lit + uSkyHorizon * 0.18 * uAmbient, base, emissive, flash, 0.0) - vLit;
    vToEye = uCameraPos - world.xyz;
    vFacing = dot(n, vToEye);
    vAlpha = material.a;
    vFogColor = finish(uSkyHorizon, uSkyHorizon, 0.0, vec4(0.0), 0.0);
#else
    vWorld = world.xyz;
    vNormal = mat3(pieceTexel(4).xyz, pieceTexel(5).xyz, pieceTexel(6).xyz) * aNormal;
#ifdef FAST_SHADING
    // Faces are flat (one normal for all three corners): normalized here, it stays so across.
    vNormal = normalize(vNormal);
#endif
    vColor = aColor;
    vMaterial = pieceTexel(7);
    vEmissive = pieceTexel(8).x;
    vFlash = pieceTexel(9);
#endif
}
)";

// Colours a mesh pixel, either by mixing finished corner colours or by lighting it in full.
// sunShadow() maps the light's clip position to 0..1 and returns 1 (in the sun) outside the map,
// so ground beyond its reach is not darkened. The bias is subtracted from the depth to keep a
// surface from shadowing itself, and grows from 0.0006 facing the sun to 0.0025 edge on, where
// depth changes fastest across a texel. In the corner-lit variant vFacing is divided by the
// distance only here, giving the true cosine per pixel: 5 over 10 metres is 0.5, so the rim adds
// 0.125 of vRim.
inline constexpr const char* kMeshFragment = R"(
in vec4 vShadow;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
out vec4 fragColor;

// Shadow lookups a pixel: 4, or 1 where the profile asks for fewer.
#ifndef SHADOW_TAPS
#define SHADOW_TAPS 4
#endif

float sunShadow(float bias) {
    if (uShadows == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float z = p.z - bias;
#if SHADOW_TAPS == 1
    // One linearly filtered compare: a 2x2 filter.
    return texture(uShadowMap, vec3(p.xy, z));
#else
    // Four linearly filtered compares half a texel apart: each is a 2x2 filter of its own, so the
    // edge is as soft as a 4x4 kernel at under half the lookups of a 3x3 one.
    float h = 0.5 * uShadowTexel;
    float lit = texture(uShadowMap, vec3(p.xy + vec2(-h, -h), z)) + texture(uShadowMap, vec3(p.xy + vec2(h, -h), z)) +
                texture(uShadowMap, vec3(p.xy + vec2(-h, h), z)) + texture(uShadowMap, vec3(p.xy + vec2(h, h), z));
    return lit * 0.25;
#endif
}

#ifdef VERTEX_LIGHTING
in vec3 vShaded;
in vec3 vLit;
in vec3 vRim;
in vec3 vToEye;
in float vFacing;
in float vBias;
flat in float vAlpha;
flat in vec3 vFogColor;
void main() {
#ifdef NO_SHADOWS
    vec3 color = vLit;
#else
    vec3 color = mix(vShaded, vLit, sunShadow(vBias));
#endif
    float distance = length(vToEye);
    float edge = 1.0 - max(vFacing / distance, 0.0);
    color += vRim * (edge * edge * edge);
    fragColor = vec4(mix(color, vFogColor, fogAmount(distance)), vAlpha);
}
#else
in vec3 vWorld;
in vec3 vNormal;
in vec3 vColor;
flat in vec4 vMaterial;       // material "_Color", linear
flat in float vEmissive;
flat in vec4 vFlash;          // hit flash: colour, and how far towards it
void main() {
#ifdef FAST_SHADING
    vec3 n = vNormal;
#else
    vec3 n = normalize(vNormal);
#endif
    if (!gl_FrontFacing) n = -n;
    vec3 base = vColor * vMaterial.rgb;
    vec3 toSun = -normalize(uSunDir);
    float ndl = max(dot(n, toSun), 0.0);
    float bias = mix(0.0025, 0.0006, ndl);
    vec3 sky = mix(uGround, uSkyTop, n.y * 0.5 + 0.5);
    // Faces turned away from the sun need no shadow lookup at all.
    vec3 light = sky * uAmbient + (ndl > 0.0 ? uSunColor * ndl * sunShadow(bias) : vec3(0.0));
    vec3 color = base * light + uSkyHorizon * rimLight(n, vWorld) * uAmbient;
    fragColor = vec4(finish(color, base, vEmissive, vFlash, fogAmount(length(uCameraPos - vWorld))), vMaterial.a);
}
#endif
)";

// Fills the shadow map from the same vertex buffer as the mesh pass. A piece's vertices share one
// row and so one casting flag, which means whole triangles collapse and none is left stretched
// between the piece and the discard point. uLightViewProj must be the matrix the mesh pass gets,
// or its lookups would compare depths from different views.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProj;
void main() {
    // Pieces that cast no shadow collapse to a point outside the light's view.
    if (pieceTexel(8).y < 0.5) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        return;
    }
    gl_Position = uLightViewProj * pieceModel() * vec4(aPosition, 1.0);
}
)";

// The constant colour carries nothing: the mesh pass compares against depth, which rasterization
// supplies without help from this shader.
inline constexpr const char* kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The pieces that are not scenery thrown flat onto the ground along the sun (quality
// kProjectedShadows): a little above it, so that the ground's own depth never hides them. Drawn
// with a multiplying blend and a stencil that darkens each pixel once, however many faces land on it.
inline constexpr const char* kProjectedShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
uniform vec3 uSunDir;       // direction the light travels, pointing down
uniform float uGroundY;     // the shadows' plane
void main() {
    if (pieceTexel(8).y < 0.5) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        return;
    }
    vec3 world = (pieceModel() * vec4(aPosition, 1.0)).xyz;
    float above = max(world.y - uGroundY, 0.0);
    world += uSunDir * (above / max(-uSunDir.y, 0.05));
    world.y = uGroundY;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

inline constexpr const char* kProjectedShadowFragment = R"(
uniform vec3 uShade;  // the ground's colour in the shade over its colour in the sun, per channel
out vec4 fragColor;
void main() { fragColor = vec4(uShade, 1.0); }
)";

// The sky's colour in direction `d` (normalized, world space) and the sun's disc, linear.
inline constexpr const char* kSkyColour = R"(
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
vec3 skyGradient(vec3 d) {
    float up = d.y;
    return up > 0.0 ? mix(uSkyHorizon, uSkyTop, pow(up, 0.6)) : mix(uSkyHorizon, uGround, min(-up * 3.0, 1.0));
}
float sunFacing(vec3 d) { return max(dot(d, -normalize(uSunDir)), 0.0); }
vec3 sunDisc(float sun) { return vec3(1.0, 0.9, 0.7) * pow(sun, 400.0) * 2.0; }
vec3 sunGlow(float sun) { return vec3(1.0, 0.9, 0.7) * pow(sun, 12.0) * 0.12; }
)";

// Covers the screen with one triangle made from gl_VertexID alone, so it needs three vertices and
// no attributes: ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3). The view ray is the far point
// minus the near point, which cancels the camera's position. Depth comes out at exactly 1.0, so
// over a buffer cleared to 1.0 the depth test has to accept equal values.
inline constexpr const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
    vDir = far.xyz / far.w - near.xyz / near.w;
    // On the far plane: drawn after the opaque meshes, it fills only what they left uncovered.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// After kSkyColour.
inline constexpr const char* kSkyFragment = R"(
in vec3 vDir;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vDir);
    float sun = sunFacing(d);
    vec3 c = skyGradient(d) + sunDisc(sun) + sunGlow(sun);
    fragColor = vec4(pow(c, vec3(1.0 / 2.2)), 1.0);
}
)";

// The sky as a dome of corners around the eye, on the far plane, each corner coloured by
// kSkyColour (after it) and the colours blended across: a pixel costs next to nothing. Only while
// the sun is in view (uSunInView) does a pixel add the sun's disc, which is too small for corners.
inline constexpr const char* kSkyDomeVertex = R"(
layout(location = 0) in vec3 aDir;
uniform mat4 uViewProj;
out vec3 vColor;
out vec3 vDir;
void main() {
    vec4 p = uViewProj * vec4(aDir, 0.0);  // a direction: the eye's place does not move it
    gl_Position = p.xyww;
    vDir = aDir;
    vColor = pow(skyGradient(aDir) + sunGlow(sunFacing(aDir)), vec3(1.0 / 2.2));
}
)";

inline constexpr const char* kSkyDomeFragment = R"(
in vec3 vColor;
in vec3 vDir;
uniform int uSunInView;
out vec4 fragColor;
void main() {
    vec3 c = vColor;
    if (uSunInView != 0) c += sunDisc(sunFacing(normalize(vDir)));
    fragColor = vec4(c, 1.0);
}
)";

// The 3D scene's own buffer stretched over the frame: one triangle covering it, sampled linearly.
inline constexpr const char* kStretchVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The scene's colours were encoded when they were drawn, so they are copied as they are; encoding
// again would wash them out. Alpha is forced to 1, so whatever the scene left in its alpha channel
// does not reach the frame.
inline constexpr const char* kStretchFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, vUv).rgb, 1.0); }
)";

// Spreads each corner along the camera's right and up vectors, so the quad faces the viewer
// however the camera turns. aSize scales the offset in world units: a corner offset of length 1
// lands aSize from the centre. The unscaled corner goes on to the fragment shader, which measures
// its distance from the middle independently of size.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 p = aCenter + (uCamRight * aCorner.x + uCamUp * aCorner.y) * aSize;
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// The colour is encoded first and then multiplied by alpha, so blending must take the source at
// factor one; multiplying by source alpha again would darken the edges. With premultiplied output,
// glow and smoke can differ by the destination factor alone.
inline constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float a = smoothstep(1.0, 0.2, r) * vColor.a;
    fragColor = vec4(pow(vColor.rgb, vec3(1.0 / 2.2)) * a, a);
}
)";

}  // namespace rb::shaders
