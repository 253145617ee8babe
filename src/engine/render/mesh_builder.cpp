#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace bg {
namespace {

// A point of a profile swept round the y axis: distance from the axis, height, and the normal
// in the same (r, y) plane.
struct ProfilePoint {
  float r, y, nr, ny;
};

uint32_t Index(std::size_t i) {
  return static_cast<uint32_t>(i);
}

// Sweeps `profile` (ordered bottom to top on the outside) round the y axis. The seam column is
// duplicated so that every slice has its own vertices.
void Lathe(MeshData& mesh, const std::vector<ProfilePoint>& profile, int slices) {
  const std::size_t base = mesh.vertices.size();
  const std::size_t columns = static_cast<std::size_t>(slices) + 1;
  for (const ProfilePoint& p : profile) {
    for (std::size_t j = 0; j < columns; ++j) {
      float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(slices);
      float c = std::cos(a), s = std::sin(a);
      mesh.vertices.push_back({{p.r * c, p.y, p.r * s}, {p.nr * c, p.ny, p.nr * s}});
    }
  }
  for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
    for (std::size_t j = 0; j + 1 < columns; ++j) {
      std::size_t a = base + i * columns + j, up = a + columns;
      for (std::size_t v : {a, up, a + 1, up, up + 1, a + 1})
        mesh.indices.push_back(Index(v));
    }
  }
}

// A disc of radius 1 at height y facing +y (up) or -y.
void Disc(MeshData& mesh, float y, bool up, int slices) {
  const std::size_t centre = mesh.vertices.size();
  const Vec3 n{0, up ? 1.0f : -1.0f, 0};
  mesh.vertices.push_back({{0, y, 0}, n});
  for (int j = 0; j <= slices; ++j) {
    float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(slices);
    mesh.vertices.push_back({{std::cos(a), y, std::sin(a)}, n});
  }
  for (std::size_t j = 1; j <= static_cast<std::size_t>(slices); ++j) {
    std::size_t first = centre + j, second = first + 1;
    if (!up) std::swap(first, second);
    for (std::size_t v : {centre, second, first})
      mesh.indices.push_back(Index(v));
  }
}

// A unit square centred at `centre`, spanned by u and v, facing cross(u, v).
void Quad(MeshData& mesh, Vec3 centre, Vec3 u, Vec3 v) {
  const std::size_t base = mesh.vertices.size();
  const Vec3 n = Cross(u, v);
  for (Vec3 corner : {-u - v, u - v, u + v, v - u})
    mesh.vertices.push_back({centre + corner * 0.5f, n});
  for (std::size_t k : {0u, 1u, 2u, 0u, 2u, 3u})
    mesh.indices.push_back(Index(base + k));
}

// Quarter-circle arc of radius 1 from latitude `from` to `to` (radians), raised by `dy`.
void AddArc(std::vector<ProfilePoint>& profile, float from, float to, float dy, int steps) {
  for (int i = 0; i <= steps; ++i) {
    float phi = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    float c = std::cos(phi), s = std::sin(phi);
    profile.push_back({c, s + dy, c, s});
  }
}

}  // namespace

float MeshData::BoundingRadius() const {
  float r2 = 0;
  for (const MeshVertex& v : vertices)
    r2 = std::max(r2, v.position.SqrLength());
  return std::sqrt(r2);
}

void MeshData::BoxBounds(Vec3& centre, float& radius) const {
  if (vertices.empty()) {
    centre = Vec3::Zero();
    radius = 0;
    return;
  }
  Vec3 low = vertices[0].position, high = low;
  for (const MeshVertex& v : vertices) {
    low = {std::min(low.x, v.position.x), std::min(low.y, v.position.y),
           std::min(low.z, v.position.z)};
    high = {std::max(high.x, v.position.x), std::max(high.y, v.position.y),
            std::max(high.z, v.position.z)};
  }
  centre = (low + high) * 0.5f;
  float r2 = 0;
  for (const MeshVertex& v : vertices)
    r2 = std::max(r2, (v.position - centre).SqrLength());
  radius = std::sqrt(r2);
}

MeshData BuildBox() {
  MeshData m;
  const Vec3 x = Vec3::Right(), y = Vec3::Up(), z = Vec3::Forward();
  Quad(m, x * 0.5f, y, z);
  Quad(m, x * -0.5f, z, y);
  Quad(m, y * 0.5f, z, x);
  Quad(m, y * -0.5f, x, z);
  Quad(m, z * 0.5f, x, y);
  Quad(m, z * -0.5f, y, x);
  return m;
}

MeshData BuildPlane() {
  MeshData m;
  Quad(m, Vec3::Zero(), Vec3::Forward(), Vec3::Right());
  return m;
}

MeshData BuildSphere(int slices, int stacks) {
  MeshData m;
  std::vector<ProfilePoint> profile;
  AddArc(profile, -kPi / 2, kPi / 2, 0, stacks);
  Lathe(m, profile, slices);
  return m;
}

MeshData BuildCylinder(int slices) {
  MeshData m;
  Lathe(m, {{1, -0.5f, 1, 0}, {1, 0.5f, 1, 0}}, slices);
  Disc(m, 0.5f, true, slices);
  Disc(m, -0.5f, false, slices);
  return m;
}

MeshData BuildCone(int slices) {
  MeshData m;
  const float n = std::sqrt(0.5f);  // slant normal of radius 1, height 1
  Lathe(m, {{1, -0.5f, n, n}, {0, 0.5f, n, n}}, slices);
  Disc(m, -0.5f, false, slices);
  return m;
}

MeshData BuildCapsule(float height, int slices, int capStacks) {
  MeshData m;
  const float halfCylinder = std::max(0.0f, height / 2 - 1);
  std::vector<ProfilePoint> profile;
  AddArc(profile, -kPi / 2, 0, -halfCylinder, capStacks);
  AddArc(profile, 0, kPi / 2, halfCylinder, capStacks);
  Lathe(m, profile, slices);
  return m;
}

MeshData BuildTorus(float tubeRadius, int rings, int sides) {
  MeshData m;
  std::vector<ProfilePoint> profile;
  // Round the tube starting at its outer equator and going up, so the sweep faces outwards.
  for (int i = 0; i <= sides; ++i) {
    float phi = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
    float c = std::cos(phi), s = std::sin(phi);
    profile.push_back({1 + tubeRadius * c, tubeRadius * s, c, s});
  }
  Lathe(m, profile, rings);
  return m;
}

namespace {

// Catmull-Rom through four samples, at t in [0, 1] between the middle two.
float CatmullRom(float a, float b, float c, float d, float t) {
  return b + 0.5f * t * (c - a + t * (2 * a - 5 * b + 4 * c - d + t * (3 * (b - c) + d - a)));
}

// The field's height at fractional grid coordinates, interpolated smoothly across cells (the
// grid's own samples come back exactly).
float SmoothHeight(const HeightField& field, float column, float row) {
  const int c0 = static_cast<int>(std::floor(column)), r0 = static_cast<int>(std::floor(row));
  const float tc = column - static_cast<float>(c0), tr = row - static_cast<float>(r0);
  auto at = [&](int c, int r) {
    c = std::clamp(c, 0, field.columns - 1);
    r = std::clamp(r, 0, field.rows - 1);
    return field.heights[static_cast<std::size_t>(r) * static_cast<std::size_t>(field.columns) +
                         static_cast<std::size_t>(c)];
  };
  float across[4];
  for (int i = 0; i < 4; ++i) {
    const int r = r0 - 1 + i;
    across[i] = CatmullRom(at(c0 - 1, r), at(c0, r), at(c0 + 1, r), at(c0 + 2, r), tc);
  }
  return CatmullRom(across[0], across[1], across[2], across[3], tr);
}

// A neighbouring tile drawn from the field's own cells runs straight between the samples along
// the edge they share, where this smooth tile curves: between the two lies a sliver of a gap.
// Along each edge inside the field, wherever the two part by more than a millimetre, a strip in
// the edge's upright plane spans from the lower to the higher and a little beyond, facing both
// ways. Between two smooth tiles the strips stay hidden inside the surface.
void AddSeamSkirts(const HeightField& field, int column, int row, int lastColumn, int lastRow,
                   int s, MeshData& m) {
  constexpr float kOverlap = 0.005f, kVisibleGap = 0.001f;  // m
  const float step = 1.0f / static_cast<float>(s);
  const auto stride = static_cast<uint32_t>((lastColumn - column) * s + 1);
  const auto lines = static_cast<uint32_t>((lastRow - row) * s + 1);
  auto straight = [&](float c, float r) {  // linear between the samples of a cell's edge
    const int c0 = std::min(static_cast<int>(c), field.columns - 2);
    const int r0 = std::min(static_cast<int>(r), field.rows - 2);
    const float tc = c - static_cast<float>(c0), tr = r - static_cast<float>(r0);
    if (tr == 0) return Lerp(field.Vertex(c0, r0).y, field.Vertex(c0 + 1, r0).y, tc);
    return Lerp(field.Vertex(c0, r0).y, field.Vertex(c0, r0 + 1).y, tr);
  };
  // An edge: its first vertex, the step between its vertices in the tile's grid, their count.
  struct Edge {
    bool inside;
    uint32_t first, next, count;
  };
  const Edge edges[] = {
      {row > 0, 0, 1, stride},
      {lastRow < field.rows - 1, (lines - 1) * stride, 1, stride},
      {column > 0, 0, stride, lines},
      {lastColumn < field.columns - 1, stride - 1, stride, lines},
  };
  for (const Edge& e : edges) {
    if (!e.inside) continue;
    uint32_t lowPrev = 0, highPrev = 0;
    bool prevOpen = false;
    for (uint32_t i = 0; i < e.count; ++i) {
      const MeshVertex v = m.vertices[e.first + i * e.next];
      const float c =
          static_cast<float>(column) + static_cast<float>((e.first + i * e.next) % stride) * step;
      const float r =
          static_cast<float>(row) + static_cast<float>((e.first + i * e.next) / stride) * step;
      const float edgeY = straight(c, r);
      const bool open = std::fabs(edgeY - v.position.y) > kVisibleGap;
      const auto low = static_cast<uint32_t>(m.vertices.size());
      m.vertices.push_back(
          {{v.position.x, std::min(edgeY, v.position.y) - kOverlap, v.position.z}, v.normal});
      m.vertices.push_back(
          {{v.position.x, std::max(edgeY, v.position.y) + kOverlap, v.position.z}, v.normal});
      if (i > 0 && (open || prevOpen)) {
        for (uint32_t k : {lowPrev, low, low + 1, lowPrev, low + 1, highPrev,   // one way
                           lowPrev, low + 1, low, lowPrev, highPrev, low + 1})  // the other
          m.indices.push_back(k);
      }
      lowPrev = low;
      highPrev = low + 1;
      prevOpen = open;
    }
  }
}

}  // namespace

MeshData BuildHeightFieldTile(const HeightField& field, int column, int row, int cells,
                              int subdivide) {
  MeshData m;
  if (!field.complete()) return m;
  const int columns = field.columns, rows = field.rows;
  const int lastColumn = std::min(column + cells, columns - 1);
  const int lastRow = std::min(row + cells, rows - 1);
  if (column >= lastColumn || row >= lastRow) return m;
  const int s = std::max(subdivide, 1);
  const float step = 1.0f / static_cast<float>(s);
  auto point = [&](float c, float r) {
    return Vec3{field.size.x * (c / static_cast<float>(columns - 1) - 0.5f),
                s == 1 ? field.Vertex(static_cast<int>(c), static_cast<int>(r)).y
                       : SmoothHeight(field, c, r),
                field.size.z * (r / static_cast<float>(rows - 1) - 0.5f)};
  };
  for (int r = row * s; r <= lastRow * s; ++r) {
    for (int c = column * s; c <= lastColumn * s; ++c) {
      const float fc = static_cast<float>(c) * step, fr = static_cast<float>(r) * step;
      // Central differences (one-sided at the border) give a smooth normal.
      const float left = std::max(fc - step, 0.0f), right = std::min(fc + step, columns - 1.0f);
      const float back = std::max(fr - step, 0.0f), ahead = std::min(fr + step, rows - 1.0f);
      const Vec3 dx = point(right, fr) - point(left, fr);
      const Vec3 dz = point(fc, ahead) - point(fc, back);
      const Vec3 normal = Cross(dz, dx).Normalized();
      m.vertices.push_back({point(fc, fr), normal});
    }
  }
  const auto stride = static_cast<uint32_t>((lastColumn - column) * s + 1);
  const auto lines = static_cast<uint32_t>((lastRow - row) * s);
  for (uint32_t r = 0; r < lines; ++r) {
    for (uint32_t c = 0; c + 1 < stride; ++c) {
      const uint32_t a = r * stride + c;
      const uint32_t b = a + 1, d = a + stride, e = d + 1;
      for (uint32_t v : {a, d, e, a, e, b})
        m.indices.push_back(v);
    }
  }
  if (s > 1) AddSeamSkirts(field, column, row, lastColumn, lastRow, s, m);
  return m;
}

MeshData BuildHeightField(const HeightField& field) {
  return BuildHeightFieldTile(field, 0, 0, std::max(field.columns, field.rows));
}

int HeightFieldTilesX(const HeightField& field, int cells) {
  return std::max(1, (field.columns - 2) / cells + 1);
}

int HeightFieldTilesZ(const HeightField& field, int cells) {
  return std::max(1, (field.rows - 2) / cells + 1);
}

}  // namespace bg
