// The floor for start-up and memory: a bare SDL2 + OpenGL ES 3 program that opens the game's window
// (540x960, ES 3.0, 4x MSAA, 24-bit depth, 8-bit stencil, vsync asked for), clears it and presents one
// frame, with nothing of the engine linked in. It then prints the moment of that swap (CLOCK_MONOTONIC,
// the clock the start-up benchmark reads before it starts a process) and quits, unless --hold is given.
//
//   bench_bare_window [--size WxH] [--samples N] [--hold SECONDS] [--draw]
//
// With --hold it keeps presenting the cleared frame for that long (memory can be sampled meanwhile).
// With --draw each frame also draws one lit, textured, depth-tested triangle with one small program: the
// least a 3D game makes the driver hold (its shader compiler, code generator and one compiled variant),
// a second floor for the memory benchmark.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long long MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

void Attributes(int samples) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

// One lit, textured triangle: a program, a vertex buffer and a 64x64 texture.
struct Triangle {
  GLuint program = 0, vao = 0, vbo = 0, texture = 0;
  GLint model = -1;
  bool Build();
  void Draw(float angle) const;
};

GLuint CompileShader(GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "bare_window: shader does not compile: %s\n", log);
  }
  return s;
}

bool Triangle::Build() {
  const char* vs =
      "#version 300 es\n"
      "layout(location = 0) in vec3 aPos;\nlayout(location = 1) in vec3 aNormal;\nlayout(location = 2) in vec2 aUv;\n"
      "uniform mat4 uModel;\nout vec3 vNormal;\nout vec2 vUv;\n"
      "void main() { vNormal = mat3(uModel) * aNormal; vUv = aUv; gl_Position = uModel * vec4(aPos, 1.0); }\n";
  const char* fs =
      "#version 300 es\nprecision highp float;\n"
      "in vec3 vNormal;\nin vec2 vUv;\nuniform sampler2D uTex;\nout vec4 oColor;\n"
      "void main() {\n"
      "  float d = max(dot(normalize(vNormal), normalize(vec3(0.3, 0.8, 0.5))), 0.0);\n"
      "  oColor = vec4(texture(uTex, vUv).rgb * (0.3 + 0.7 * d) + vec3(pow(d, 16.0)), 1.0);\n"
      "}\n";
  GLuint v = CompileShader(GL_VERTEX_SHADER, vs), f = CompileShader(GL_FRAGMENT_SHADER, fs);
  program = glCreateProgram();
  glAttachShader(program, v);
  glAttachShader(program, f);
  glLinkProgram(program);
  glDetachShader(program, v);
  glDetachShader(program, f);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) return false;
  model = glGetUniformLocation(program, "uModel");
  const float vertices[] = {-0.6f, -0.5f, 0, 0, 0, 1, 0, 0, 0.6f, -0.5f, 0, 0, 0, 1, 1, 0, 0, 0.6f, 0, 0, 0, 1, 0.5f, 1};
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
  for (GLuint i = 0; i < 3; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, i == 2 ? 2 : 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(size_t(i == 0 ? 0 : i == 1 ? 3 : 6) * sizeof(float)));
  }
  unsigned char pixels[64 * 64 * 4];
  for (int i = 0; i < 64 * 64; ++i) {
    const bool odd = ((i % 64) / 8 + (i / 64) / 8) % 2;
    pixels[i * 4] = odd ? 230 : 60, pixels[i * 4 + 1] = odd ? 180 : 90, pixels[i * 4 + 2] = 120, pixels[i * 4 + 3] = 255;
  }
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glEnable(GL_DEPTH_TEST);
  return true;
}

void Triangle::Draw(float angle) const {
  const float c = std::cos(angle), s = std::sin(angle);
  const float m[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};  // a turn about the vertical axis
  glUseProgram(program);
  glUniformMatrix4fv(model, 1, GL_FALSE, m);
  glBindVertexArray(vao);
  glBindTexture(GL_TEXTURE_2D, texture);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace

int main(int argc, char** argv) {
  int width = 540, height = 960, samples = 4;
  double hold = 0;
  bool draw = false;
  for (int i = 1; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (!std::strcmp(argv[i], "--size") && more && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) {
      ++i;
    } else if (!std::strcmp(argv[i], "--samples") && more) {
      samples = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--hold") && more) {
      hold = std::atof(argv[++i]);
    } else if (!std::strcmp(argv[i], "--draw")) {
      draw = true;
    } else {
      std::fprintf(stderr, "usage: %s [--size WxH] [--samples N] [--hold SECONDS] [--draw]\n", argv[0]);
      return 2;
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_window: SDL video could not start: %s\n", SDL_GetError());
    return 1;
  }
  Attributes(samples);
  SDL_Window* window = SDL_CreateWindow("Leapling", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                            SDL_WINDOW_SHOWN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "bare_window: no GL ES 3.0 context: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(1);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  glViewport(0, 0, w, h);
  glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
  Triangle triangle;
  if (draw && !triangle.Build()) {
    std::fprintf(stderr, "bare_window: the triangle's program does not link\n");
    return 1;
  }
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (draw) triangle.Draw(0);
  SDL_GL_SwapWindow(window);
  std::printf("first frame %lld\n", MonotonicNs());
  std::fflush(stdout);

  const long long until = MonotonicNs() + (long long)(hold * 1e9);
  bool quit = false;
  float angle = 0;
  while (!quit && MonotonicNs() < until) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) quit = true;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (draw) triangle.Draw(angle += 0.02f);
    SDL_GL_SwapWindow(window);
    SDL_Delay(16);
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
