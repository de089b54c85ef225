#pragma once
// Size of the drawable area in pixels; screen positions have their origin at the lower-left corner
// with y going up. Headless runs keep the default portrait size.
namespace eng {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  static void SetSize(int w, int h) { width_ = w; height_ = h; }

 private:
  static inline int width_ = 540;
  static inline int height_ = 960;
};

}  // namespace eng
