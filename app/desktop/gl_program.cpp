/*
 * Builds a GL program from a vertex and a fragment source. Compile hands back the shader even
 * after a failure, once the driver's message is logged; linking such a shader fails too, so
 * LinkProgram's one check of the link status covers both stages.
 */
#include "desktop/gl_program.h"

#include <string>

#include "platform/core/log.h"

namespace desktop {

static GLuint Compile(GLenum kind, const char* src, const char* name) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    engine::Log::Error(std::string("shader ") + name + ": " + buf);
  }
  return s;
}

GLuint LinkProgram(const char* vs, const char* fs, const char* name) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, name), f = Compile(GL_FRAGMENT_SHADER, fs, name);
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting only flags the shaders here: GL keeps them while they are attached and frees them
  // with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    engine::Log::Error(std::string("shader ") + name + ": " + buf);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace desktop
