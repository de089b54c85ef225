/*
 * Turns a pair of sources into a linked program on first use and keeps its name together with the
 * context generation it belongs to. Use drives everything: it compares generations, calls Build
 * when there is no program, and makes the result current. Build passes both sources through Adapt
 * and Compile. Uniform relies on the state Use leaves behind, so Use has to come first.
 */
#include "engine/render/Shader.h"

#include <epoxy/gl.h>

#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace eng {

// A name from an earlier context is not deleted, since the same number may denote another program
// in the current one.
Shader::~Shader() {
  if (program_ && generation_ == gl::Generation() && gl::Current()) glDeleteProgram(program_);
}

std::string Shader::Adapt(const char* source, bool es) {
  std::string src(source);
  if (es) return src;
  std::istringstream in(src);
  std::string line, out;
  // The trimmed view serves only for the test, so kept lines retain their indentation. Dropping a
  // precision line takes the whole line with it and moves later line numbers in the driver's log
  // up by one.
  while (std::getline(in, line)) {
    size_t first = line.find_first_not_of(" \t");
    std::string_view t = first == std::string::npos ? std::string_view() : std::string_view(line).substr(first);
    if (t.starts_with("#version")) {
      out += "#version 330 core\n";
    } else if (t.starts_with("precision ")) {
      continue;
    } else {
      out += line;
      out += '\n';
    }
  }
  return out;
}

namespace {
unsigned Compile(const char* name, GLenum type, const std::string& src) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error("Shader \"{}\": {} shader does not compile: {}", name, type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

bool Shader::Build() {
  bool es = gl::IsEs();
  GLuint v = Compile(name_, GL_VERTEX_SHADER, Adapt(vs_, es));
  GLuint f = Compile(name_, GL_FRAGMENT_SHADER, Adapt(fs_, es));
  // Both stages were compiled before this test, so errors in both are logged in one go.
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Detached, the shaders are really deleted: the driver frees their compiled form, which the linked
  // program no longer needs.
  glDetachShader(p, v);
  glDetachShader(p, f);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Error("Shader \"{}\": does not link: {}", name_, log);
    glDeleteProgram(p);
    return false;
  }
  program_ = p;
  return true;
}

bool Shader::Use() {
  rebuilt_ = false;
  if (!gl::Current()) return false;
  if (generation_ != gl::Generation()) {
    program_ = 0;
    failed_ = false;
    generation_ = gl::Generation();
  }
  if (!program_) {
    if (failed_) return false;
    if (!Build()) {
      // Remembered until the generation changes, so a broken shader is not compiled and logged
      // again on each call.
      failed_ = true;
      return false;
    }
    rebuilt_ = true;
  }
  glUseProgram(program_);
  return true;
}

int Shader::Uniform(const char* name) const { return program_ ? glGetUniformLocation(program_, name) : -1; }

}  // namespace eng
