/*
 * Builds GL programs from source text and ties each one's lifetime to a C++ object. Build compiles
 * both stages through Compile, links them, and replaces the held program only once linking has
 * succeeded; a failure leaves the previous program in use. An id of 0 means no program throughout,
 * which is how moved-from and never-built objects skip GL calls.
 */
#include "platform/render/internal/gl_program.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform::render::internal {

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // GL's length counts the terminating zero and is 0 without a log, so at least one zeroed char
  // keeps the text a valid empty string.
  std::vector<char> text(static_cast<size_t>(std::max(length, 1)), '\0');
  if (isProgram) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  return std::string(text.data());
}

GLuint Compile(GLenum stage, const std::string& source, std::string* error) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    if (error != nullptr) {
      *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               " shader: " + InfoLog(shader, false);
    }
    // A failed shader object still exists in GL and must be deleted; 0 then tells Build to stop.
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_ != 0)
    glDeleteProgram(id_);
}

// The source is left with id 0, so its destructor does not delete the program that moved here.
GlProgram::GlProgram(GlProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  if (this != &other) {
    if (id_ != 0)
      glDeleteProgram(id_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

bool GlProgram::Build(const std::string& vertexSource, const std::string& fragmentSource,
                      std::string* error) {
  GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (vertex == 0)
    return false;
  GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (fragment == 0) {
    // The vertex stage has compiled by now, so it would leak if this return skipped it.
    glDeleteShader(vertex);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // The shaders are no longer needed after linking, whether it worked or not. GL only marks
  // attached shaders here and frees them along with the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    if (error != nullptr)
      *error = "link: " + InfoLog(program, true);
    glDeleteProgram(program);
    return false;
  }
  if (id_ != 0)
    glDeleteProgram(id_);
  // Locations fetched through Uniform belong to the old program, so they must be looked up again
  // after a successful rebuild.
  id_ = program;
  return true;
}

int GlProgram::Uniform(const char* name) const {
  return id_ == 0 ? -1 : glGetUniformLocation(id_, name);
}

}  // namespace platform::render::internal
