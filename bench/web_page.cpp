// What a cross-promotion page costs the main thread when it arrives: litehtml's parse and layout through
// our painter, and the software paint into the 480x160 texture (once per load, never per frame).
//   build/bin/bench_web_page
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "sdk/HtmlPainter.h"

namespace {

// One fixed 112px cell holds the linked picture and the other takes the remaining width for text.
// The src is site-relative, so it becomes a full URL only against the page URL given to the
// painter.
const char* kPage = R"(<html><body style="margin:0; background-color:#1f2a44; color:#ffffff; font-size:15px">
<table style="width:100%; border-spacing:0"><tr>
<td style="width:112px; padding:8px"><a href="qx://landing-page?url=https%3A%2F%2Fa.test%2F"><img src="/promo.png" width="96" height="96"></a></td>
<td style="padding:8px; vertical-align:middle">
<div style="font-size:20px; font-weight:bold; color:#ffd166">Hop further!</div>
<div style="margin-top:4px; margin-bottom:10px">More little games from the Leapling makers.</div>
<a href="qx://landing-page?url=https%3A%2F%2Fa.test%2F" style="color:#1f2a44; background-color:#ffd166; padding:6px 14px; text-decoration:none; font-weight:bold">Take a look</a>
</td></tr></table></body></html>)";

// Four bytes for each of 96x96 pixels, 36,864 in all, at the size the page declares. The flat fill
// keeps image decoding out of both benchmarks.
sdk::DecodedImage Picture() {
  sdk::DecodedImage img{96, 96, std::vector<uint8_t>(96 * 96 * 4, 200)};
  return img;
}

void BM_LayoutAdPage(benchmark::State& state) {
  // The painter is built inside the loop, so each iteration starts from the raw HTML and lays it
  // out twice, before and after the picture arrives. Filling the picture is timed too.
  for (auto _ : state) {
    sdk::HtmlPainter painter("http://127.0.0.1:8765/get_ads");
    painter.Layout(kPage, 480, 160);
    painter.SetImage("http://127.0.0.1:8765/promo.png", Picture());
    painter.Relayout();
    benchmark::DoNotOptimize(painter.documentHeight());
  }
}
BENCHMARK(BM_LayoutAdPage)->Unit(benchmark::kMillisecond);

// Parsing, layout and the picture are set up before the loop, so the timing covers Paint alone.
void BM_PaintAdPage(benchmark::State& state) {
  sdk::HtmlPainter painter("http://127.0.0.1:8765/get_ads");
  painter.Layout(kPage, 480, 160);
  painter.SetImage("http://127.0.0.1:8765/promo.png", Picture());
  painter.Relayout();
  std::vector<uint8_t> px;
  for (auto _ : state) {
    painter.Paint(px);
    benchmark::DoNotOptimize(px.data());
  }
}
BENCHMARK(BM_PaintAdPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
