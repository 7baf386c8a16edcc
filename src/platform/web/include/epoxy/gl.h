#pragma once
// The browser build's GL: WebGL2 through emscripten's OpenGL ES 3.0 headers, standing where the
// desktop build includes its GL loader. The renderer keeps to calls that both offer.
#include <GLES3/gl3.h>
