#include "engine/render/mesh_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace bg {
namespace {

// 3 x 3 samples over 2 m x 2 m, the middle one raised.
HeightField Bump() {
  HeightField field;
  field.size = {2, 0, 2};
  field.columns = field.rows = 3;
  field.heights = {0, 0, 0, 0, 0.5f, 0, 0, 0, 0};
  return field;
}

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
      {"height field", BuildHeightField(Bump()), std::sqrt(2.0f)},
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

// The mesh lies on the collider's triangles: the samples where the field puts them.
TEST(MeshBuilder, AHeightFieldMeshHasItsSamplesInPlaceOrNothingWhenItsGridIsShort) {
  const HeightField bump = Bump();
  const MeshData m = BuildHeightField(bump);
  ASSERT_EQ(m.vertices.size(), 9u);
  EXPECT_EQ(m.indices.size(), 4u * 2 * 3);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const Vec3 p = m.vertices[static_cast<std::size_t>(row * 3 + column)].position;
      EXPECT_EQ(p.x, static_cast<float>(column - 1));
      EXPECT_EQ(p.z, static_cast<float>(row - 1));
      EXPECT_EQ(p.y, row == 1 && column == 1 ? 0.5f : 0.0f);
    }
  }
  HeightField shortGrid = bump;
  shortGrid.heights.pop_back();
  EXPECT_TRUE(BuildHeightField(shortGrid).vertices.empty());
}

// Tiles must cover the field exactly once, with the whole mesh's vertices, or the ground shows
// holes, doubled faces (z-fighting) or lighting seams at tile edges.
TEST(MeshBuilder, HeightFieldTilesTogetherAreTheWholeMesh) {
  HeightField field;
  field.size = {12, 0, 8};
  field.columns = 7;
  field.rows = 5;
  for (int i = 0; i < field.columns * field.rows; ++i)
    field.heights.push_back(std::sin(static_cast<float>(i) * 0.7f));
  auto triangles = [](const MeshData& m) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      std::string t;
      for (std::size_t k = 0; k < 3; ++k) {
        const MeshVertex& v = m.vertices[m.indices[i + k]];
        for (float f :
             {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z})
          t += std::to_string(f) + " ";
      }
      out.push_back(t);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::vector<std::string> whole = triangles(BuildHeightField(field));
  struct Case {
    int cells, across, along;
  };
  // Tiles that divide the grid, that leave a partial last tile, and one larger than the field.
  for (const Case c : {Case{2, 3, 2}, Case{4, 2, 1}, Case{5, 2, 1}, Case{9, 1, 1}}) {
    SCOPED_TRACE(c.cells);
    ASSERT_EQ(HeightFieldTilesX(field, c.cells), c.across);
    ASSERT_EQ(HeightFieldTilesZ(field, c.cells), c.along);
    MeshData joined;
    for (int z = 0; z < c.along; ++z) {
      for (int x = 0; x < c.across; ++x) {
        const MeshData tile = BuildHeightFieldTile(field, x * c.cells, z * c.cells, c.cells);
        ASSERT_FALSE(tile.indices.empty());
        const auto base = static_cast<uint32_t>(joined.vertices.size());
        joined.vertices.insert(joined.vertices.end(), tile.vertices.begin(), tile.vertices.end());
        for (uint32_t i : tile.indices)
          joined.indices.push_back(base + i);
        Vec3 centre;
        float radius = 0;
        tile.BoxBounds(centre, radius);
        for (const MeshVertex& v : tile.vertices)
          ASSERT_LE((v.position - centre).Length(), radius + 1e-4f);
      }
    }
    EXPECT_EQ(triangles(joined), whole);
  }
}

}  // namespace
}  // namespace bg
