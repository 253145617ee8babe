// Procedural primitives as indexed triangle lists. Outward faces satisfy
// cross(b - a, c - a) . normal > 0 in world numbers; the renderer's z flip into GL's right-handed
// eye space turns them clockwise there (glFrontFace(GL_CW)).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/render.h"

namespace bg {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  // Radius of a sphere about the origin holding every vertex.
  float BoundingRadius() const;
  // Centre of the vertices' box and the radius about it that holds every vertex: the tighter
  // bound for a mesh far from its origin (a tile of a height field).
  void BoxBounds(Vec3& centre, float& radius) const;
};

// Unit shapes, scaled by the renderer: a cube of edge 1, a sphere of radius 1, a cylinder and a
// cone of radius 1 and height 1, a 1x1 plane.
MeshData BuildBox();
MeshData BuildSphere(int slices = 24, int stacks = 16);
MeshData BuildCylinder(int slices = 24);
MeshData BuildCone(int slices = 24);
MeshData BuildPlane();
// Shapes whose proportions matter: a capsule of radius 1 with `height` (>= 2) from end to end,
// a torus whose ring has radius 1 and whose tube has `tubeRadius` (< 1).
MeshData BuildCapsule(float height, int slices = 24, int capStacks = 6);
MeshData BuildTorus(float tubeRadius, int rings = 32, int sides = 12);
// The surface of a height field in its own metres, split into triangles as its collider is;
// empty when the field's heights do not fill its grid.
MeshData BuildHeightField(const HeightField& field);
// The part of that surface over cells [column, column + cells) x [row, row + cells), cut at the
// field's edge; its vertices and normals are the whole mesh's, so tiles meet without seams.
// `subdivide` > 1 splits each cell that many times a side along a smooth (Catmull-Rom) surface
// through the samples: curved features look round without a finer grid for the physics. Such a
// tile also closes the seams on its edges inside the field with upright strips, so that it may
// meet a neighbour drawn from the field's own cells without a gap.
MeshData BuildHeightFieldTile(const HeightField& field, int column, int row, int cells,
                              int subdivide = 1);
// Tiles of `cells` a side needed along x and z.
int HeightFieldTilesX(const HeightField& field, int cells);
int HeightFieldTilesZ(const HeightField& field, int cells);

}  // namespace bg
