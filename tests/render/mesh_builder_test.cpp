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
  // The surface's triangles; upright ones (all corners at one x or one z) are the strips that
  // close the seams of smooth tiles (next test).
  auto triangles = [](const MeshData& m) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                 c = m.vertices[m.indices[i + 2]].position;
      if ((a.x == b.x && b.x == c.x) || (a.z == b.z && b.z == c.z)) continue;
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
  struct Case {
    int cells, across, along, subdivide;
  };
  // Tiles that divide the grid, that leave a partial last tile, and one larger than the field;
  // cells drawn as they are and split along the smooth surface.
  for (const Case c : {Case{2, 3, 2, 1}, Case{4, 2, 1, 1}, Case{5, 2, 1, 1}, Case{9, 1, 1, 1},
                       Case{2, 3, 2, 3}, Case{5, 2, 1, 2}}) {
    SCOPED_TRACE(testing::Message() << c.cells << " cells, subdivided " << c.subdivide);
    const std::vector<std::string> whole =
        triangles(BuildHeightFieldTile(field, 0, 0, 9, c.subdivide));
    ASSERT_EQ(HeightFieldTilesX(field, c.cells), c.across);
    ASSERT_EQ(HeightFieldTilesZ(field, c.cells), c.along);
    MeshData joined;
    for (int z = 0; z < c.along; ++z) {
      for (int x = 0; x < c.across; ++x) {
        const MeshData tile =
            BuildHeightFieldTile(field, x * c.cells, z * c.cells, c.cells, c.subdivide);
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

// Where a smooth tile meets one drawn from the field's own cells (the renderer's choice beyond
// some distance), its edge curves and theirs runs straight: no ray across the seam between the
// two, from either side, may pass through a gap between them.
TEST(MeshBuilder, ASmoothTileClosesTheSeamToAPlainNeighbour) {
  HeightField field;
  field.size = {8, 0, 8};
  field.columns = field.rows = 9;  // 1 m cells; tiles of 4 meet at x = 0 and z = 0
  for (int r = 0; r < field.rows; ++r)
    for (int c = 0; c < field.columns; ++c)
      field.heights.push_back(0.4f * std::sin(1.3f * static_cast<float>(c + 2 * r)));
  // Crossing the seam at an edge point between two vertices of the smooth tile, at the height
  // halfway between the curve and the chord, the ray must meet an upright strip that faces it
  // (the renderer culls the other side).
  auto hits = [](const MeshData& m, Vec3 from, Vec3 dir) {
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                 c = m.vertices[m.indices[i + 2]].position;
      const bool upright = (a.x == b.x && b.x == c.x) || (a.z == b.z && b.z == c.z);
      const Vec3 e1 = b - a, e2 = c - a, p = Cross(dir, e2);
      const float det = Dot(e1, p);
      if (!upright || det < 1e-9f) continue;
      const Vec3 t = from - a;
      const float u = Dot(t, p) / det, v = Dot(dir, Cross(t, e1)) / det;
      if (u >= 0 && v >= 0 && u + v <= 1 && Dot(e2, Cross(t, e1)) / det > 0) return true;
    }
    return false;
  };
  const MeshData smooth = BuildHeightFieldTile(field, 0, 0, 4, 3);
  const MeshData chords = BuildHeightFieldTile(field, 0, 0, 4, 1);
  auto heightAt = [](const MeshData& m, float x, float z) {  // of the vertex there, or NaN
    for (const MeshVertex& v : m.vertices) {
      if (std::fabs(v.position.x - x) < 1e-4f && std::fabs(v.position.z - z) < 1e-4f)
        return v.position.y;
    }
    return NAN;
  };
  int gaps = 0;
  for (int i = 0; i < 12; ++i) {
    const float along = -4 + (static_cast<float>(i) + 0.5f) / 3;  // between two smooth vertices
    // The seam at x = 0 (crossed along x) and the one at z = 0 (crossed along z).
    for (const bool acrossX : {true, false}) {
      const float x = acrossX ? 0 : along, z = acrossX ? along : 0;
      const float step = 1.0f / 6;
      const float curve =
          0.5f * (heightAt(smooth, x - (acrossX ? 0 : step), z - (acrossX ? step : 0)) +
                  heightAt(smooth, x + (acrossX ? 0 : step), z + (acrossX ? step : 0)));
      const float c0 = std::floor(along), t = along - c0;
      const float chord = Lerp(heightAt(chords, acrossX ? 0 : c0, acrossX ? c0 : 0),
                               heightAt(chords, acrossX ? 0 : c0 + 1, acrossX ? c0 + 1 : 0), t);
      if (std::fabs(curve - chord) < 0.01f) continue;
      ++gaps;
      const Vec3 at{x, 0.5f * (curve + chord), z};
      const Vec3 dir = acrossX ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
      EXPECT_TRUE(hits(smooth, at - dir, dir)) << "from inside, at " << along;
      EXPECT_TRUE(hits(smooth, at + dir, dir * -1)) << "from outside, at " << along;
    }
  }
  EXPECT_GT(gaps, 6) << "the field should part the curve from its chords";
}

// Splitting cells draws a smooth surface through the samples: the samples stay where the
// collider has them, a plane stays flat, and a bend is drawn closer to its curve than by chords.
TEST(MeshBuilder, ASubdividedHeightFieldPassesThroughItsSamplesAlongASmoothSurface) {
  HeightField field;
  field.size = {8, 0, 8};
  field.columns = field.rows = 9;  // 1 m cells
  auto slope = [](float x, float z) { return 0.3f * x - 0.2f * z + 1; };
  auto bowl = [](float x, float) { return 0.1f * x * x; };
  for (auto surface : {+slope, +bowl}) {
    field.heights.clear();
    for (int r = 0; r < field.rows; ++r)
      for (int c = 0; c < field.columns; ++c)
        field.heights.push_back(surface(static_cast<float>(c) - 4, static_cast<float>(r) - 4));
    const MeshData m = BuildHeightFieldTile(field, 0, 0, 8, 3);
    ASSERT_EQ(m.vertices.size(), 25u * 25u);
    float worst = 0;
    for (const MeshVertex& v : m.vertices) {
      const bool inner = std::fabs(v.position.x) < 3 && std::fabs(v.position.z) < 3;
      if (inner)
        worst = std::max(worst, std::fabs(v.position.y - surface(v.position.x, v.position.z)));
      const float cx = v.position.x + 4, cz = v.position.z + 4;
      if (std::fabs(cx - std::round(cx)) < 1e-4f && std::fabs(cz - std::round(cz)) < 1e-4f) {
        ASSERT_NEAR(v.position.y, surface(v.position.x, v.position.z), 1e-5f);
      }
    }
    // A chord halfway across a 1 m cell of y = 0.1 x^2 misses the curve by 0.025 m.
    EXPECT_LT(worst, surface == +slope ? 1e-4f : 0.004f);
  }
}

}  // namespace
}  // namespace bg
