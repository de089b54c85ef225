// What a mesh hands the GPU is a compact form of its arrays: read back, it is what was given, within the
// steps of the smaller formats, whatever the size or the range of its colours; a mesh kept on the GPU
// alone comes back as written, and a new context leaves it to be written again.
#include <cmath>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/Mesh.h"

using namespace eng;

namespace {

using MeshOnGpu = OffscreenRenderTest;

// A strip of n vertices with slanted normals, their triangles going across the whole strip.
std::vector<Vertex> Strip(size_t n) {
  std::vector<Vertex> v(n);
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i);
    v[i] = {{t, std::sin(t), -t}, glm::normalize(Vector3(std::cos(t), 0.5f, std::sin(t))), {t * 0.25f, -t}};
  }
  return v;
}

void ExpectSame(const std::vector<Vertex>& want, const std::vector<Vertex>& got) {
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(want[i].position, got[i].position) << i;
    ASSERT_EQ(want[i].uv, got[i].uv) << i;
    ASSERT_GT(glm::dot(want[i].normal, glm::normalize(got[i].normal)), 0.99999f) << i;
  }
}

}  // namespace

TEST_F(MeshOnGpu, ReadsBackAsGivenInEveryFormat) {
  struct Case {
    const char* name;
    size_t vertices;
    Color colour;  // every vertex's; none when alpha is negative
    unsigned indexType;
  };
  const Case cases[] = {
      {"small, no colours", 50, Color(0, 0, 0, -1), 0x1403 /* GL_UNSIGNED_SHORT */},
      {"colours in range", 50, Color(0.8f, 0.25f, 0.1f, 0.5f), 0x1403},
      {"a glow above 1", 50, Color(2.5f, 1.0f, 0.2f), 0x1403},
      {"more than 16-bit indices reach", 70000, Color(0.3f, 0.6f, 0.9f), 0x1405 /* GL_UNSIGNED_INT */},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh m(Strip(c.vertices), {});
    for (uint32_t i = 0; i + 2 < c.vertices; i += 7) m.indices().insert(m.indices().end(), {0, i + 1, i + 2});
    m.indices().insert(m.indices().end(), {uint32_t(c.vertices - 1), 1, 0});
    if (c.colour.a >= 0) m.colors().assign(c.vertices, c.colour);
    m.MarkDirty();
    ASSERT_TRUE(m.Bind());
    EXPECT_EQ(m.indexType(), c.indexType);
    std::vector<Vertex> v;
    std::vector<Color> col;
    std::vector<uint32_t> idx;
    ASSERT_TRUE(m.ReadBack(v, col, idx));
    ExpectSame(m.vertices(), v);
    EXPECT_EQ(idx, m.indices());
    ASSERT_EQ(col.size(), m.colors().size());
    for (const Color& got : col) {
      ASSERT_NEAR(got.r, c.colour.r, 0.51f / 255);
      ASSERT_NEAR(got.g, c.colour.g, 0.51f / 255);
      ASSERT_NEAR(got.b, c.colour.b, 0.51f / 255);
      ASSERT_NEAR(got.a, c.colour.a, 0.51f / 255);
    }
  }
}

TEST_F(MeshOnGpu, AStreamedMeshHoldsWhatWasWrittenUntilANewContext) {
  const std::vector<Vertex> strip = Strip(8);
  Mesh m;
  m.Reserve(8, 6, {});
  EXPECT_TRUE(m.vertices().empty());
  EXPECT_FALSE(m.Bind()) << "nothing written yet";
  ASSERT_EQ(m.OpenStream(), Mesh::Stream::Made);
  m.WriteVertices(0, strip);
  m.WriteColors(0, std::vector<Color>(8, Color(1, 0, 0)));
  m.WriteIndices(0, std::vector<uint32_t>{0, 1, 2, 5, 6, 7});
  // A range is written over in place; what runs past the end is cut off.
  m.WriteVertices(6, std::vector<Vertex>(4, strip[0]));
  m.WriteIndices(3, std::vector<uint32_t>{2, 3, 4, 4, 4});
  EXPECT_EQ(m.OpenStream(), Mesh::Stream::Kept);
  EXPECT_TRUE(m.Bind());
  EXPECT_EQ(m.indexCount(), 6);
  std::vector<Vertex> v;
  std::vector<Color> col;
  std::vector<uint32_t> idx;
  ASSERT_TRUE(m.ReadBack(v, col, idx));
  std::vector<Vertex> want = strip;
  want[6] = want[7] = strip[0];
  ExpectSame(want, v);
  EXPECT_EQ(idx, (std::vector<uint32_t>{0, 1, 2, 2, 3, 4}));
  ASSERT_EQ(col.size(), 8u);
  EXPECT_EQ(col[7], Color(1, 0, 0));

  delete display;
  display = new Display();
  ASSERT_TRUE(display->Open(160, 160, "test", false));
  EXPECT_FALSE(m.Bind()) << "the new context holds nothing of it";
  EXPECT_EQ(m.OpenStream(), Mesh::Stream::Made);
}

// Kept compact only, a mesh lets go of its arrays at its first upload and draws from the bytes it kept,
// in this context and in a new one; drawn untextured, it leaves its uvs out.
TEST_F(MeshOnGpu, ACompactOnlyMeshUploadsAgainFromWhatItKept) {
  const std::vector<Vertex> strip = Strip(40);
  std::vector<uint32_t> indices;
  for (uint32_t i = 0; i + 2 < 40; ++i) indices.insert(indices.end(), {i, i + 1, i + 2});
  Mesh m(strip, indices);
  m.colors().assign(40, Color(0.2f, 0.4f, 0.6f));
  m.MarkDirty();
  m.SetUntextured(true);
  m.KeepCompactOnly();
  ASSERT_TRUE(m.Bind());
  EXPECT_TRUE(m.vertices().empty() && m.colors().empty() && m.indices().empty());
  EXPECT_EQ(m.indexCount(), int(indices.size()));
  std::vector<Vertex> untextured = strip;
  for (Vertex& v : untextured) v.uv = Vector2(0);
  for (int context = 0; context < 2; ++context) {
    SCOPED_TRACE(context ? "a new context" : "the first context");
    std::vector<Vertex> v;
    std::vector<Color> col;
    std::vector<uint32_t> idx;
    ASSERT_TRUE(m.ReadBack(v, col, idx));
    ExpectSame(untextured, v);
    EXPECT_EQ(idx, indices);
    ASSERT_EQ(col.size(), 40u);
    EXPECT_NEAR(col[39].b, 0.6f, 0.51f / 255);
    delete display;
    display = new Display();
    ASSERT_TRUE(display->Open(160, 160, "test", false));
  }
}
