#pragma once
// The browser build's OpenAL (emscripten's, on Web Audio) has no extension header. The one
// extension value the mixer asks for, which that OpenAL refuses; the mixer then opens its context
// without it.
#define ALC_OUTPUT_LIMITER_SOFT 0x199A
