// The theme pieces the start menu shows: each a diorama of about 2 m, standing on its origin.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/templates/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

TEST(ThemePieces, EachIsAboutTwoMetresAcrossAndStandsOnItsOrigin) {
  eng::World::Get().DestroyAll();
  content::RegisterThemePieces();
  for (const char* path : {"Theme/SciFi", "Theme/WinterFall", "Theme/Western", "Theme/Pirate"}) {
    SCOPED_TRACE(path);
    eng::GameObject* piece = eng::Resources::Instantiate(path);
    ASSERT_NE(piece, nullptr);
    std::vector<eng::MeshRenderer*> parts;
    piece->GetComponentsInChildren(parts);
    // This has to be an ASSERT: with no parts the box below would keep its inverted starting
    // values and mean nothing.
    ASSERT_GT(parts.size(), 10u) << "a diorama, not a lone shape";
    // The box starts inside out, so the first corner replaces both ends wherever it lies.
    eng::Vector3 lo(1e9f), hi(-1e9f);
    for (eng::MeshRenderer* r : parts) {
      const eng::Vector3 a = r->mesh->boundsMin(), b = r->mesh->boundsMax();
      for (int c = 0; c < 8; ++c) {
        // The bits of c choose the low or high end of each axis: c = 5 (binary 101) gives b.x,
        // a.y, b.z. All eight corners are taken because a turned part can have its world extreme
        // at any one of them.
        const eng::Vector3 corner{c & 1 ? b.x : a.x, c & 2 ? b.y : a.y, c & 4 ? b.z : a.z};
        const eng::Vector3 w = r->transform().TransformPoint(corner);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
      }
    }
    EXPECT_NEAR(lo.y, 0, 0.01f) << "the origin is at the base";
    EXPECT_NEAR(hi.x - lo.x, 2, 0.3f);
    EXPECT_NEAR(hi.z - lo.z, 2, 0.3f);
    EXPECT_NEAR((hi.x + lo.x) / 2, 0, 0.2f) << "centred on its origin";
    EXPECT_NEAR((hi.z + lo.z) / 2, 0, 0.2f);
    EXPECT_GT(hi.y, 0.6f);
    EXPECT_LT(hi.y, 2.2f);
  }
  eng::World::Get().DestroyAll();
}
