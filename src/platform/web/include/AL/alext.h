#pragma once
// The browser build's OpenAL (emscripten's, on Web Audio) has no extension header and supports
// none of the extensions the mixer may ask for: an empty one, so that the mixer asks for none.
