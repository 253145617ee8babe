#include "engine/render/mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace bg {
namespace {

struct ShapeCase {
  const char* name;
  MeshData mesh;
  float boundingRadius;
};

// Every face must wind outwards (the renderer culls the others) and carry unit normals that
// agree with it; the bounds are what culling trusts.
TEST(MeshBuilder, ShapesWindOutwardsWithUnitNormalsAndKnownBounds) {
  const ShapeCase cases[] = {
      {"box", BuildBox(), std::sqrt(0.75f)},
      {"plane", BuildPlane(), std::sqrt(0.5f)},
      {"sphere", BuildSphere(), 1},
      {"cylinder", BuildCylinder(), std::sqrt(1.25f)},
      {"cone", BuildCone(), std::sqrt(1.25f)},
      {"capsule", BuildCapsule(3), 1.5f},
      {"torus", BuildTorus(0.25f), 1.25f},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MeshData& m = c.mesh;
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_FALSE(m.indices.empty());
    EXPECT_NEAR(m.BoundingRadius(), c.boundingRadius, 1e-4f);
    int faces = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      ASSERT_LT(m.indices[i + 2], m.vertices.size());
      const MeshVertex& a = m.vertices[m.indices[i]];
      const MeshVertex& b = m.vertices[m.indices[i + 1]];
      const MeshVertex& d = m.vertices[m.indices[i + 2]];
      const Vec3 face = Cross(b.position - a.position, d.position - a.position);
      if (face.Length() < 1e-6f) continue;  // collapsed quads at poles and tips
      ++faces;
      const Vec3 normal = a.normal + b.normal + d.normal;
      ASSERT_GT(Dot(face.Normalized(), normal.Normalized()), 0.3f) << "triangle " << i / 3;
    }
    EXPECT_GT(faces, 0);
    for (const MeshVertex& v : m.vertices)
      ASSERT_NEAR(v.normal.Length(), 1, 1e-4f);
  }
}

TEST(MeshBuilder, CapsuleShorterThanItsDiameterBecomesASphere) {
  const MeshData m = BuildCapsule(1);
  EXPECT_NEAR(m.BoundingRadius(), 1, 1e-4f);
}

}  // namespace
}  // namespace bg
