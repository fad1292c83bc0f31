// The OpenGL backend asks for the GL ES 3 header; libepoxy resolves the same functions at run
// time for whichever context the window created, so it stands in for it. Epoxy declares
// desktop GL too: hide what GL ES lacks, so the backend takes its GL ES paths.
#pragma once
#include <epoxy/gl.h>
#undef GL_POLYGON_MODE
