#pragma once
// The lines every shader of the renderer starts with: the GLSL version and default precisions.
// The desktop build compiles GLSL 3.30 core; the browser build (WebGlslPrelude.cpp) GLSL ES 3.00,
// which reads the same shader bodies.
namespace rb {

const char* glslPrelude();

}  // namespace rb
