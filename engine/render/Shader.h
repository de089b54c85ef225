#pragma once
// A linked GL program built from `#version 300 es` sources; on a desktop core context the version line is
// rewritten and precision statements dropped. Rebuilds itself after the context changes.
#include <string>

namespace eng {

class Shader {
 public:
  Shader(const char* name, const char* vertexSource, const char* fragmentSource)
      : name_(name), vs_(vertexSource), fs_(fragmentSource) {}
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  // Makes the program current, building it first; false (logged once) when it does not compile.
  bool Use();
  // Uniform location by name (-1 when the program has none by that name). Look up once, after Use.
  int Uniform(const char* name) const;
  unsigned program() const { return program_; }
  // True when the program was (re)built by the last Use, so cached uniform locations must be refreshed.
  bool Rebuilt() const { return rebuilt_; }

  // The source as the current context wants it.
  static std::string Adapt(const char* source, bool es);

 private:
  bool Build();
  const char *name_, *vs_, *fs_;
  unsigned program_ = 0, generation_ = 0;
  bool failed_ = false, rebuilt_ = false;
};

}  // namespace eng
