// In the browser the GL ES 3 functions are WebGL 2's, linked directly: no loader stands
// between the renderer and them, so the renderer's <epoxy/gl.h> is the GL ES 3 header.
#pragma once
#include <GLES3/gl3.h>
