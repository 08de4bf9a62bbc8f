#pragma once

// The GL API as the program calls it: the GL library exports every core
// entry point (a dispatch stub that serves GLX and EGL contexts alike), so
// they are declared as functions and linked, not looked up at run time.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
