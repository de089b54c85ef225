/*
 * Lays out an HTML page with litehtml and paints it into an RGBA buffer, with SDL_ttf supplying
 * the glyphs. `Layout` parses the page, during which litehtml calls back for fonts and names the
 * pictures it needs; decoded pictures are handed in by `SetImage` under their full address, and
 * `Relayout` then gives them their space. `Paint` has litehtml draw through the callbacks, which
 * share the current canvas and a stack of clip boxes and end in `Blend`. `Click` replays a mouse
 * press and returns the link it hit.
 */
#include "sdk/HtmlPainter.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "sdk/HttpGet.h"

namespace sdk {
namespace {

// The defaults a page starts from: block elements, headings, links, lists and hidden head elements.
constexpr const char* kMasterCss = R"(
html, body, div, p, h1, h2, h3, h4, ul, ol, li, center, section, header, footer, main, article, nav, form,
blockquote, table { display: block; }
head, style, script, title, meta, link, template { display: none; }
body { margin: 8px; }
p { margin-top: 1em; margin-bottom: 1em; }
h1 { font-size: 2em; font-weight: bold; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { font-size: 1.5em; font-weight: bold; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { font-size: 1.17em; font-weight: bold; margin-top: 1em; margin-bottom: 1em; }
b, strong, th { font-weight: bold; }
i, em { font-style: italic; }
u { text-decoration: underline; }
a { color: #2a6fdb; text-decoration: underline; cursor: pointer; }
img { display: inline-block; }
center { text-align: center; }
ul, ol { margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
li { display: list-item; }
table { display: table; border-spacing: 2px; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; }
br { display: block; }
)";

// What a litehtml font handle points to. `font` is null when the font file could not be opened;
// such text is still laid out but not drawn.
struct PageFont {
  TTF_Font* font = nullptr;
  bool underline = false, lineThrough = false;
  int ascent = 0, height = 0;
};

PageFont* FontOf(litehtml::uint_ptr h) { return reinterpret_cast<PageFont*>(h); }

}  // namespace

// Starts the font library only if nobody has yet. A failure is just logged: fonts then fail to
// open, and boxes and pictures are still painted.
HtmlPainter::HtmlPainter(std::string pageAddress) : pageAddress_(std::move(pageAddress)) {
  // The library is shared with the engine's text, which closes it at exit (eng::Font::Shutdown).
  if (TTF_WasInit() == 0 && TTF_Init() != 0) eng::Log::Warning("web view: fonts unavailable: {}", TTF_GetError());
  context_.load_master_stylesheet(kMasterCss);
}

HtmlPainter::~HtmlPainter() = default;

// Replaces the page. False means that litehtml could make no document of the text; sizes below 1
// are raised to 1, so there is always a canvas to paint.
bool HtmlPainter::Layout(const std::string& html, int width, int height) {
  html_ = html;
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  // Has to come before parsing, because `load_image` fills the list while the document is made.
  // The pictures in `images_` stay, so one that was already handed in is used at once.
  imageAddresses_.clear();
  document_ = litehtml::document::createFromString(html_.c_str(), this, &context_);
  if (!document_) return false;
  document_->render(width_);
  return true;
}

// Only stores the picture. Until the next `Relayout` the page keeps the layout made without its
// size.
void HtmlPainter::SetImage(const std::string& address, DecodedImage image) { images_[address] = std::move(image); }

// Renders the same document again, so the sizes `get_image_size` can now give move the elements
// around them. Nothing is parsed or requested anew.
void HtmlPainter::Relayout() {
  if (document_) document_->render(width_);
}

void HtmlPainter::Resize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  Relayout();
}

int HtmlPainter::documentHeight() const { return document_ ? document_->height() : 0; }

void HtmlPainter::Paint(std::vector<uint8_t>& rgba) {
  // Starts from fully transparent pixels, four bytes each: 320 by 50 makes 64000 bytes. Widening
  // to `size_t` first keeps the product from overflowing an int.
  rgba.assign(std::size_t(width_) * height_ * 4, 0);
  if (!document_) return;
  // Set only for the length of the draw call. The drawing callbacks do nothing while it is null,
  // and the buffer belongs to the caller, so the pointer must not outlive this call.
  canvas_ = &rgba;
  clips_.clear();
  litehtml::position clip(0, 0, width_, height_);
  document_->draw(0, 0, 0, &clip);
  canvas_ = nullptr;
}

// Gives the link's address as the page wrote it, not resolved, or an empty string when the point
// hits no link. The position is passed twice, as page and as view coordinates, because the page is
// painted unscrolled.
std::string HtmlPainter::Click(int x, int y) {
  clicked_.clear();
  if (!document_) return clicked_;
  litehtml::position::vector redraw;
  // litehtml needs the whole sequence: it finds the element under the pointer, marks it as pressed
  // and reports a click on release, which arrives in `on_anchor_click`.
  document_->on_mouse_over(x, y, x, y, redraw);
  document_->on_lbutton_down(x, y, x, y, redraw);
  document_->on_lbutton_up(x, y, x, y, redraw);
  return clicked_;
}

// Makes the font behind a handle and reports its measures, by which litehtml places lines. The
// handle owns a `PageFont` that `delete_font` must free. There are two font files, so weights from
// 600 up use the bold one and the rest the regular one.
litehtml::uint_ptr HtmlPainter::create_font(const litehtml::tchar_t*, int size, int weight, litehtml::font_style italic,
                                            unsigned int decoration, litehtml::font_metrics* fm) {
  auto* f = new PageFont;
  const int px = std::clamp(size, 4, eng::Font::kMaxPixelSize);
  f->font = TTF_OpenFont(weight >= 600 ? eng::Font::kBoldPath : eng::Font::kRegularPath, px);
  if (f->font == nullptr) {
    eng::Log::Warning("web view: cannot open a font of {} px: {}", px, TTF_GetError());
  } else if (italic == litehtml::fontStyleItalic) {
    TTF_SetFontStyle(f->font, TTF_STYLE_ITALIC);
  }
  f->underline = (decoration & litehtml::font_decoration_underline) != 0;
  f->lineThrough = (decoration & litehtml::font_decoration_linethrough) != 0;
  if (fm != nullptr) {
    fm->ascent = f->font ? TTF_FontAscent(f->font) : px;
    // SDL_ttf gives the depth below the baseline as a negative number, litehtml wants it positive:
    // -5 becomes 5. Without a font the pixel size stands in for the ascent and the height.
    fm->descent = f->font ? -TTF_FontDescent(f->font) : 0;
    fm->height = f->font ? TTF_FontHeight(f->font) : px;
    int minx, maxx, miny, maxy, advance;
    // The top of the letter x above the baseline serves as the x-height; half the pixel size
    // replaces it when the glyph cannot be measured.
    fm->x_height = (f->font && TTF_GlyphMetrics(f->font, 'x', &minx, &maxx, &miny, &maxy, &advance) == 0) ? maxy : px / 2;
    // Spaces need drawing only when a line runs under or through them; otherwise the line would
    // break between words.
    fm->draw_spaces = f->underline || f->lineThrough;
    f->ascent = fm->ascent;
    f->height = fm->height;
  }
  return reinterpret_cast<litehtml::uint_ptr>(f);
}

void HtmlPainter::delete_font(litehtml::uint_ptr hFont) {
  PageFont* f = FontOf(hFont);
  if (f == nullptr) return;
  if (f->font && TTF_WasInit() != 0) TTF_CloseFont(f->font);  // after the library closed, its fonts went with it
  delete f;
}

int HtmlPainter::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
  PageFont* f = FontOf(hFont);
  int w = 0, h = 0;
  if (f && f->font && text && *text) TTF_SizeUTF8(f->font, text, &w, &h);
  return w;
}

// Lays one colour over a pixel. On the transparent canvas the result is premultiplied: 200 at
// alpha 128 is stored as 200 * 128 / 255 = 100. Over an opaque 100 it gives (200 * 128 + 100 *
// 127) / 255 = 150, and the alpha stays 255.
void HtmlPainter::Blend(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (a == 0) return;
  const Clip c = CurrentClip();
  // Also the bounds check for the write below, since the current clip never reaches outside the
  // canvas.
  if (x < c.x0 || y < c.y0 || x >= c.x1 || y >= c.y1) return;
  uint8_t* p = canvas_->data() + (std::size_t(y) * width_ + x) * 4;
  const unsigned ia = 255 - a;
  p[0] = uint8_t((r * a + p[0] * ia) / 255);
  p[1] = uint8_t((g * a + p[1] * ia) / 255);
  p[2] = uint8_t((b * a + p[2] * ia) / 255);
  p[3] = uint8_t(a + p[3] * ia / 255);
}

// Intersects the canvas with every box on the stack: 0 to 100 and 50 to 200 leave 50 to 100. Boxes
// that do not meet give a start at or past the end, which lets no pixel through.
HtmlPainter::Clip HtmlPainter::CurrentClip() const {
  Clip c{0, 0, width_, height_};
  for (const Clip& k : clips_) c = {std::max(c.x0, k.x0), std::max(c.y0, k.y0), std::min(c.x1, k.x1), std::min(c.y1, k.y1)};
  return c;
}

void HtmlPainter::FillRect(int x, int y, int w, int h, litehtml::web_color c) {
  if (canvas_ == nullptr || c.alpha == 0) return;
  const Clip k = CurrentClip();
  // Cut to the clip before the loops, so a box far larger than the view costs only its visible
  // pixels.
  const int x0 = std::max(x, k.x0), y0 = std::max(y, k.y0), x1 = std::min(x + w, k.x1), y1 = std::min(y + h, k.y1);
  for (int yy = y0; yy < y1; ++yy)
    for (int xx = x0; xx < x1; ++xx) Blend(xx, yy, c.red, c.green, c.blue, c.alpha);
}

void HtmlPainter::draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                            litehtml::web_color color, const litehtml::position& pos) {
  PageFont* f = FontOf(hFont);
  if (canvas_ == nullptr || f == nullptr || f->font == nullptr || text == nullptr || *text == 0) return;
  // Rendered in white because only the alpha is used, as the glyph's coverage; the real colour
  // comes in with `Blend`.
  SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f->font, text, SDL_Color{255, 255, 255, 255});
  if (glyphs == nullptr) return;
  // In this format alpha is the top byte of each 32-bit pixel, which the shift by 24 below relies
  // on.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(glyphs);
  if (argb == nullptr) return;
  SDL_LockSurface(argb);
  for (int yy = 0; yy < argb->h; ++yy) {
    // Rows are stepped by the pitch in bytes, as a surface may pad its rows beyond the width.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + yy * argb->pitch);
    for (int xx = 0; xx < argb->w; ++xx) {
      const unsigned coverage = row[xx] >> 24;
      // Coverage and the colour's own alpha multiply: an edge pixel covered by 128 in a colour of
      // alpha 128 is blended at 64.
      Blend(pos.x + xx, pos.y + yy, color.red, color.green, color.blue, uint8_t(coverage * color.alpha / 255));
    }
  }
  const int w = argb->w;
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  // A font 28 pixels high gets lines of 2 pixels, and small ones get at least 1. With an ascent of
  // 22 the underline starts 24 pixels below the top of the text and the strike-through 14.
  const int thickness = std::max(1, f->height / 14);
  if (f->underline) FillRect(pos.x, pos.y + f->ascent + thickness, w, thickness, color);
  if (f->lineThrough) FillRect(pos.x, pos.y + f->ascent * 2 / 3, w, thickness, color);
}

void HtmlPainter::draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) {
  // A centred square of half the box's smaller side, at least 2 pixels: an 8 by 8 box gets a 4 by
  // 4 square, 2 pixels in from each edge.
  const int s = std::max(2, std::min(marker.pos.width, marker.pos.height) / 2);
  FillRect(marker.pos.x + (marker.pos.width - s) / 2, marker.pos.y + (marker.pos.height - s) / 2, s, s, marker.color);
}

// Makes the full address under which a picture is listed, stored and looked up; all these places
// must use it, or the lookup misses. Full addresses and data: texts pass unchanged, and so does
// `src` when the base cannot be split.
std::string HtmlPainter::Resolve(const std::string& src) const {
  if (src.find("://") != std::string::npos || src.rfind("data:", 0) == 0) return src;
  const std::string& base = baseAddress_.empty() ? pageAddress_ : baseAddress_;
  std::string scheme, origin, target;
  if (!SplitAddress(base, scheme, origin, target)) return src;
  // Tested before the single slash, which would match too and take the host name for a path.
  if (src.rfind("//", 0) == 0) return scheme + ":" + src;
  if (!src.empty() && src[0] == '/') return origin + src;
  // The query is cut off first, as it may hold slashes of its own. From "/ads/page.html?id=a/b"
  // this leaves "/ads/page.html", then "/ads/", so "pic.png" becomes "/ads/pic.png". Without a
  // slash, npos + 1 is 0 and the folder is empty.
  std::string dir = target.substr(0, target.find('?'));
  dir.resize(dir.rfind('/') + 1);
  return origin + dir + src;
}

void HtmlPainter::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool) {
  if (src == nullptr || *src == 0) return;
  const std::string address = Resolve(src);
  // A picture used several times on the page is listed once.
  if (std::find(imageAddresses_.begin(), imageAddresses_.end(), address) == imageAddresses_.end())
    imageAddresses_.push_back(address);
}

void HtmlPainter::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t*, litehtml::size& sz) {
  // A picture that has not been handed in counts as 0 by 0, so the page is laid out without it for
  // now.
  sz.width = sz.height = 0;
  if (src == nullptr) return;
  if (auto it = images_.find(Resolve(src)); it != images_.end()) {
    sz.width = it->second.width;
    sz.height = it->second.height;
  }
}

// Paints an element's colour and then its picture. Both go through a clip pushed for this element,
// which still counts together with the clips already on the stack.
void HtmlPainter::draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) {
  if (canvas_ == nullptr) return;
  clips_.push_back({bg.clip_box.x, bg.clip_box.y, bg.clip_box.x + bg.clip_box.width, bg.clip_box.y + bg.clip_box.height});
  FillRect(bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height, bg.color);
  if (!bg.image.empty()) {
    auto it = images_.find(Resolve(bg.image));
    // Empty pictures are left out. Together with the fallback to the picture's own size, this
    // keeps `w` and `h` above zero for the divisions below.
    if (it != images_.end() && it->second.width > 0 && it->second.height > 0) {
      // Scaled to the size laid out for it, drawn once (no tiling), nearest pixel.
      const DecodedImage& img = it->second;
      const int w = bg.image_size.width > 0 ? bg.image_size.width : img.width;
      const int h = bg.image_size.height > 0 ? bg.image_size.height : img.height;
      const int ox = bg.origin_box.x + bg.position_x, oy = bg.origin_box.y + bg.position_y;
      // A picture's own box bounds it; the clip box litehtml gives an <img> can be its line's, not its own.
      clips_.back() = {std::min(bg.clip_box.x, ox), std::min(bg.clip_box.y, oy),
                       std::max(bg.clip_box.x + bg.clip_box.width, ox + w),
                       std::max(bg.clip_box.y + bg.clip_box.height, oy + h)};
      for (int yy = 0; yy < h; ++yy) {
        // Picks the nearest source row: for a picture 100 high drawn 50 high, row 10 reads source
        // row 20. Columns work the same way.
        const int sy = yy * img.height / h;
        for (int xx = 0; xx < w; ++xx) {
          const uint8_t* p = img.rgba.data() + (std::size_t(sy) * img.width + xx * img.width / w) * 4;
          Blend(ox + xx, oy + yy, p[0], p[1], p[2], p[3]);
        }
      }
    }
  }
  clips_.pop_back();
}

// Draws each side as a filled strip inside the box, in its own colour. Dashed and other visible
// styles come out solid, and rounded corners square.
void HtmlPainter::draw_borders(litehtml::uint_ptr, const litehtml::borders& b, const litehtml::position& p, bool) {
  auto solid = [](const litehtml::border& e) { return e.width > 0 && e.style != litehtml::border_style_none && e.style != litehtml::border_style_hidden; };
  if (solid(b.top)) FillRect(p.x, p.y, p.width, b.top.width, b.top.color);
  if (solid(b.bottom)) FillRect(p.x, p.y + p.height - b.bottom.width, p.width, b.bottom.width, b.bottom.color);
  if (solid(b.left)) FillRect(p.x, p.y, b.left.width, p.height, b.left.color);
  if (solid(b.right)) FillRect(p.x + p.width - b.right.width, p.y, b.right.width, p.height, b.right.color);
}

// A relative base is itself resolved, against the base in force until now. Null returns to the
// page's own address.
void HtmlPainter::set_base_url(const litehtml::tchar_t* base_url) {
  baseAddress_ = base_url ? Resolve(base_url) : std::string();
}

// Runs inside `Click`, which hands the kept address to its caller; nothing is opened here.
void HtmlPainter::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) {
  if (url != nullptr) clicked_ = url;
}

void HtmlPainter::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
  if (tt == litehtml::text_transform_uppercase)
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  else if (tt == litehtml::text_transform_lowercase)
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  else if (tt == litehtml::text_transform_capitalize && !text.empty())
    text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
}

void HtmlPainter::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring&) {
  // An ad page carries its styles inline; fetching style sheets would be a second round of requests.
  eng::Log::Info("web view: style sheet {} not fetched", url);
  // Emptied so that litehtml has no style text to parse for this sheet.
  text.clear();
}

// Turns position and size into edges, the right and bottom ones exclusive: x 10 with width 30
// covers pixels 10 to 39. Corner radii are ignored.
void HtmlPainter::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) {
  clips_.push_back({pos.x, pos.y, pos.x + pos.width, pos.y + pos.height});
}

void HtmlPainter::del_clip() {
  if (!clips_.empty()) clips_.pop_back();
}

void HtmlPainter::get_client_rect(litehtml::position& client) const { client = litehtml::position(0, 0, width_, height_); }

// The values the page's media queries are tested against. The view is given as the whole device,
// so queries on the device's width and on the page's width agree.
void HtmlPainter::get_media_features(litehtml::media_features& media) const {
  media.type = litehtml::media_type_screen;
  media.width = media.device_width = width_;
  media.height = media.device_height = height_;
  media.color = 8;
  media.monochrome = 0;
  media.color_index = 256;
  media.resolution = 96;
}

void HtmlPainter::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
  language = "en";
  culture.clear();
}

}  // namespace sdk
