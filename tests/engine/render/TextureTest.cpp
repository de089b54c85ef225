// The mip levels a linear texture uploads are made on the CPU: each level halves the one above it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Texture.h"

using eng::Texture;

namespace {

struct HalveCase {
  const char* what;
  int w, h;
  std::vector<uint8_t> rgba;
  int outW, outH;
  std::vector<uint8_t> expected;
};

TEST(TextureMips, HalvingAveragesTheTexelsEachCovers) {
  const std::vector<HalveCase> cases = {
      {"2x2 to one rounded average", 2, 2, {0, 0, 0, 0, 255, 255, 255, 255, 1, 2, 3, 4, 2, 2, 2, 2}, 1, 1, {65, 65, 65, 65}},
      {"a row halves along its length only", 4, 1, {10, 0, 0, 255, 20, 0, 0, 255, 0, 100, 0, 0, 0, 200, 0, 0}, 2, 1,
       {15, 0, 0, 255, 0, 150, 0, 0}},
      {"a column halves along its height only", 1, 2, {0, 0, 0, 0, 9, 9, 9, 9}, 1, 1, {5, 5, 5, 5}},
      {"an odd side drops its last texel", 3, 1, {100, 100, 100, 100, 200, 200, 200, 200, 7, 7, 7, 7}, 1, 1,
       {150, 150, 150, 150}},
  };
  for (const HalveCase& c : cases) {
    std::vector<uint8_t> out = {1, 2, 3};  // stale contents of a reused buffer
    int ow = 0, oh = 0;
    Texture::HalveInto(c.rgba.data(), c.w, c.h, out, ow, oh);
    EXPECT_EQ(ow, c.outW) << c.what;
    EXPECT_EQ(oh, c.outH) << c.what;
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

TEST(TextureMips, TheChainOfANonSquareImageEndsAtOneTexel) {
  int w = 90, h = 20;
  std::vector<uint8_t> level(size_t(w) * size_t(h) * 4, 200), next;
  std::vector<std::pair<int, int>> sizes;
  while (w > 1 || h > 1) {
    int nw = 0, nh = 0;
    Texture::HalveInto(level.data(), w, h, next, nw, nh);
    ASSERT_EQ(next.size(), size_t(nw) * size_t(nh) * 4);
    sizes.emplace_back(nw, nh);
    level.swap(next);
    w = nw;
    h = nh;
  }
  const std::vector<std::pair<int, int>> expected = {{45, 10}, {22, 5}, {11, 2}, {5, 1}, {2, 1}, {1, 1}};
  EXPECT_EQ(sizes, expected);
  EXPECT_EQ(level, std::vector<uint8_t>(4, 200));  // a flat image stays flat all the way down
}

}  // namespace
