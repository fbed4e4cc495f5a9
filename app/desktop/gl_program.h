#pragma once

#include "desktop/gl.h"

namespace desktop {

// Compiles and links a shader pair; a failure is logged with the driver's message and gives 0.
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, const char* name);

}  // namespace desktop
