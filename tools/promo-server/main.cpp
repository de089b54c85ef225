// promo-server: a local stand-in for our cross-promotion ad server, to see the web ad work.
//   promo-server [--port N]     (default 8765; 0 picks a free port)
// GET /get_ads answers a small HTML page whose picture (/promo.png, drawn here) and button are links of the
// game's "qx" scheme: a landing-page message that opens the advertised page. Every request is printed.
#include <httplib.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Percent-encoded because it travels as the value of the link's url parameter: with a bare '&',
// that value would end at from=promo and slot=menu would become a parameter of the link itself.
constexpr const char* kLanding = "https%3A%2F%2Fleapling.org%2Fmore-games%3Ffrom%3Dpromo%26slot%3Dmenu";

std::string Page() {
  const std::string link = std::string("qx://landing-page?url=") + kLanding;
  // The raw literal stops at each )" and resumes at R"( so that link can be spliced in; the quotes
  // around the href value belong to the HTML text on either side. A )" in the markup would end the
  // literal early.
  return R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>More from us</title></head>
<body style="margin:0; background-color:#1f2a44; color:#ffffff; font-size:15px">
<table style="width:100%; border-spacing:0"><tr>
<td style="width:112px; padding:8px"><a href=")" + link + R"("><img src="/promo.png" width="96" height="96"></a></td>
<td style="padding:8px; vertical-align:middle">
<div style="font-size:20px; font-weight:bold; color:#ffd166">Hop further!</div>
<div style="margin-top:4px; margin-bottom:10px">More little games from the Leapling makers.</div>
<a href=")" + link + R"(" style="color:#1f2a44; background-color:#ffd166; padding:6px 14px; text-decoration:none; font-weight:bold">Take a look</a>
</td></tr></table>
</body></html>
)";
}

// A round gold badge with a green leaf, drawn pixel by pixel.
std::string Picture() {
  const int n = 96;
  // Four bytes per pixel, RGBA, row by row. Starting from zero leaves the pixels skipped outside
  // the circle fully transparent.
  std::vector<unsigned char> px(n * n * 4, 0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      unsigned char* p = &px[(y * n + x) * 4];
      // The half pixel measures from pixel centres, so x = 0 gives -47.5 and x = 95 gives 47.5 and
      // the badge is symmetric.
      const float dx = x - n / 2.0f + 0.5f, dy = y - n / 2.0f + 0.5f, r = std::sqrt(dx * dx + dy * dy);
      if (r > n / 2.0f) continue;
      p[0] = 255, p[1] = 201, p[2] = 60, p[3] = 255;
      const float lx = dx + 6, ly = dy + 4;
      // A diamond centred 6 pixels left of and 4 above the middle, reaching 26 pixels sideways and
      // 26 / 1.6, about 16, up and down.
      if (std::abs(lx) + std::abs(ly) * 1.6f < 26) p[0] = 47, p[1] = 163, p[2] = 127;
      if (r > n / 2.0f - 4) p[0] = 224, p[1] = 150, p[2] = 40;
    }
  std::string png;
  // The callback has to be a plain function pointer, so the lambda captures nothing and gets the
  // string through ctx.
  stbi_write_png_to_func([](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
                         &png, n, n, 4, px.data(), n * 4);
  return png;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 8765;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--port" && i + 1 < argc) {
      char* end = nullptr;
      const long v = std::strtol(argv[++i], &end, 10);
      // Trailing text such as "80x" leaves end on the 'x' and is refused; an overflowing number is
      // clamped by strtol and fails the range check.
      if (*end != 0 || v < 0 || v > 65535) {
        std::fprintf(stderr, "promo-server: --port takes 0 to 65535, not '%s'\n", argv[i]);
        return 2;
      }
      port = int(v);
    } else {
      // A --port with no value after it also lands here.
      std::fprintf(stderr, "usage: promo-server [--port N]   (default 8765)\n");
      return a == "--help" ? 0 : 2;
    }
  }
  // Built once; the handlers hold references to both, which stay valid because main blocks in
  // listen_after_bind.
  const std::string page = Page(), picture = Picture();
  httplib::Server server;
  server.Get("/get_ads", [&](const httplib::Request& req, httplib::Response& res) {
    res.set_content(page, "text/html; charset=utf-8");
  });
  server.Get("/promo.png", [&](const httplib::Request&, httplib::Response& res) { res.set_content(picture, "image/png"); });
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    std::string target = req.path;
    if (!req.params.empty()) {
      target += '?';
      bool first = true;
      // Parameters arrive already decoded, so the printed line can differ from the raw request.
      for (const auto& [k, v] : req.params) target += (first ? "" : "&") + k + "=" + v, first = false;
    }
    std::printf("%d %s %s\n", res.status, req.method.c_str(), target.c_str());
    std::fflush(stdout);
  });
  // Binding comes before listening so that the port picked for 0 is known when the address is
  // printed.
  if (port == 0) {
    port = server.bind_to_any_port("127.0.0.1");
  } else if (!server.bind_to_port("127.0.0.1", port)) {
    std::fprintf(stderr, "promo-server: cannot listen on 127.0.0.1:%d (in use?)\n", port);
    return 1;
  }
  std::printf("promo-server: http://127.0.0.1:%d/get_ads\n", port);
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}
