#pragma once
// OpenGL 3.3 core entry points; Mesa exports them, so no loader is needed.

#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>
