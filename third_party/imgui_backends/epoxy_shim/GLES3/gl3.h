// The OpenGL backend asks for the GL ES 3 header; libepoxy resolves the same functions at run
// time for whichever context the window created, so it stands in for it.
#pragma once
#include <epoxy/gl.h>
