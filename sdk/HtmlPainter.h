#pragma once
// Our document container for litehtml: fonts and text from SDL2_ttf (the DejaVu fonts), images handed in
// decoded, and every drawing call painted in software into an RGBA canvas (rows top to bottom). Layout
// works without a window; Paint is only called where something is drawn. Main thread only.
#include <litehtml.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sdk {

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top to bottom
};

class HtmlPainter final : public litehtml::document_container {
 public:
  explicit HtmlPainter(std::string pageAddress);
  ~HtmlPainter();
  HtmlPainter(const HtmlPainter&) = delete;
  HtmlPainter& operator=(const HtmlPainter&) = delete;

  // Parses and lays the page out at this width in pixels; false when litehtml made nothing of it.
  bool Layout(const std::string& html, int width, int height);
  // Addresses of the images the page asked for (absolute), in the order asked.
  const std::vector<std::string>& imageAddresses() const { return imageAddresses_; }
  // An image arrived: it is drawn from the next layout and paint on (relayout, since its size may change).
  void SetImage(const std::string& address, DecodedImage image);
  void Relayout();
  // Lays the page out again for a canvas of another size.
  void Resize(int width, int height);
  // Paints the laid-out page into a width × height canvas (rows top to bottom), transparent outside it.
  void Paint(std::vector<uint8_t>& rgba);
  // A press and release at page pixel (x, y): the link followed, or empty.
  std::string Click(int x, int y);
  int width() const { return width_; }
  int height() const { return height_; }
  int documentHeight() const;

  // litehtml's callbacks.
  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* fm) override;
  void delete_font(litehtml::uint_ptr hFont) override;
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                 litehtml::web_color color, const litehtml::position& pos) override;
  int pt_to_px(int pt) const override { return pt * 96 / 72; }
  int get_default_font_size() const override { return 16; }
  const litehtml::tchar_t* get_default_font_name() const override { return "DejaVu Sans"; }
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                    bool root) override;
  void set_caption(const litehtml::tchar_t*) override {}
  void set_base_url(const litehtml::tchar_t* base_url) override;
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) override;
  void set_cursor(const litehtml::tchar_t*) override {}
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                bool valid_y) override;
  void del_clip() override;
  void get_client_rect(litehtml::position& client) const override;
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                    const std::shared_ptr<litehtml::document>&) override {
    return nullptr;
  }
  void get_media_features(litehtml::media_features& media) const override;
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

  // An address as the page names it, made absolute against the page's (or its base) address.
  std::string Resolve(const std::string& src) const;

 private:
  struct Clip {
    int x0, y0, x1, y1;
  };
  void FillRect(int x, int y, int w, int h, litehtml::web_color c);
  void Blend(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  Clip CurrentClip() const;

  std::string pageAddress_, baseAddress_;
  litehtml::context context_;
  std::shared_ptr<litehtml::document> document_;
  std::string html_;
  int width_ = 0, height_ = 0;
  std::vector<std::string> imageAddresses_;
  std::map<std::string, DecodedImage> images_;
  std::vector<Clip> clips_;
  std::vector<uint8_t>* canvas_ = nullptr;  // the canvas while Paint runs
  std::string clicked_;
};

}  // namespace sdk
