/*
 * Turns a collider component and its world scale into a Bullet shape, with its volume and its
 * inertia per unit of mass. BuildShape picks a maker by the collider's type; the maker fills the
 * record, and a fault at any stage ends in an empty shape and a message. Primitives are built
 * first and measured afterwards, while meshes are checked before Bullet sees them. Mesh shapes
 * read the vertices, indices and edge map held in the record, so those have to stay in place while
 * the shape is in use.
 */
#include "engine/physics/collider_shapes.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_convert.h"

namespace bg {

using detail::ColliderRecord;
using detail::ShapeKey;

namespace {

Vec3 Abs(Vec3 v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float MaxOf(Vec3 v) {
  return std::max(v.x, std::max(v.y, v.z));
}

void MakeSphere(ColliderRecord& c, float radius) {
  // Zero and negative radii become 0.0001. NaN passes through this max unchanged and is refused
  // later by the size check in BuildShape.
  radius = std::max(radius, 1e-4f);
  c.shape = std::make_unique<btSphereShape>(radius);
  c.volume = 4.0f / 3.0f * kPi * radius * radius * radius;
  // A solid sphere has 2/5 r² per unit of mass about every axis: radius 0.5 gives 0.1.
  const float i = 0.4f * radius * radius;
  c.unitInertia = btVector3(i, i, i);
}

void MakeBox(ColliderRecord& c, Vec3 size) {
  size = Vec3(std::max(size.x, 1e-4f), std::max(size.y, 1e-4f), std::max(size.z, 1e-4f));
  const btVector3 half = ToBt(size * 0.5f);
  auto box = std::make_unique<btBoxShape>(half);
  // Bullet keeps the margin inside the box; small boxes need a small one.
  box->setMargin(std::min(btScalar(0.04), btScalar(0.2) * half.minAxis()));
  c.shape = std::move(box);
  c.volume = size.x * size.y * size.z;
  const float x2 = size.x * size.x, y2 = size.y * size.y, z2 = size.z * size.z;
  // The sizes here are full lengths, hence the 12: a box of 1 x 2 x 3 gives 13/12, 10/12 and 5/12.
  c.unitInertia = btVector3((y2 + z2) / 12, (x2 + z2) / 12, (x2 + y2) / 12);
}

void MakeCapsule(ColliderRecord& c, float radius, float height, int direction) {
  radius = std::max(radius, 1e-4f);
  // Bullet's capsule height runs between the centres of the caps, so both radii come off the
  // total: height 2 with radius 0.5 leaves 1. A height below the diameter leaves 0, which is a
  // sphere.
  const float cylinder = std::max(height - 2 * radius, 0.0f);
  switch (direction) {
    case 0:
      c.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
      break;
    case 2:
      c.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      break;
    default:
      c.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
      break;
  }
  c.volume = kPi * radius * radius * (cylinder + 4.0f / 3.0f * radius);
  // Inertia of the enclosing box is close enough for a body's mass distribution.
  btVector3 extent(radius, radius, radius);
  // Half the full length along the capsule's axis. With radius 0.5 and height 2 the half extents
  // are 1 along it and 0.5 across, and since they are halves the divisor below is 3 instead of 12:
  // 0.5/3 about the axis, 1.25/3 about the others.
  extent[direction] = radius + 0.5f * cylinder;
  const btVector3 e2 = extent * extent;
  c.unitInertia = btVector3(e2.y() + e2.z(), e2.x() + e2.z(), e2.x() + e2.y()) / 3;
}

// Corners go round counter-clockwise as seen from the side the quad faces, because both triangles
// keep that order. Vertices are not shared between quads; base makes the indices right whatever v
// already holds.
void AddQuad(std::vector<btVector3>& v, std::vector<int>& idx, btVector3 a, btVector3 b,
             btVector3 c, btVector3 d) {
  const int base = int(v.size());
  v.insert(v.end(), {a, b, c, d});
  idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Two triangles per cell, split along the same diagonal everywhere so that the renderer's mesh
// (built the same way) lies exactly on the collider.
void HeightFieldMesh(const HeightField& h, Vec3 scale, std::vector<btVector3>& v,
                     std::vector<int>& idx) {
  // Leaves the lists empty, which MakeMesh then reports as having no triangles. A field with a
  // single row or column ends the same way, as it has no cells.
  if (!h.complete()) return;
  for (int row = 0; row < h.rows; ++row) {
    for (int column = 0; column < h.columns; ++column)
      v.push_back(ToBt(Scale(h.Vertex(column, row), scale)));
  }
  for (int row = 0; row + 1 < h.rows; ++row) {
    for (int column = 0; column + 1 < h.columns; ++column) {
      // With 3 columns, the cell at row 0, column 1 has a = 1, b = 2, c = 4, d = 5 and gives
      // triangles 1-4-5 and 1-5-2, which share the diagonal from a to d.
      const int a = row * h.columns + column, b = a + 1, c = a + h.columns, d = c + 1;
      idx.insert(idx.end(), {a, c, d, a, d, b});
    }
  }
}

void ProceduralMesh(const MeshCollider& m, Vec3 scale, std::vector<btVector3>& v,
                    std::vector<int>& idx) {
  // The scale keeps its sign here, so a negative one mirrors the mesh. The plane and the ramp's
  // base lie at y = 0, whereas the box is centred on the origin.
  const Vec3 s = Scale(m.size, scale);
  const float x = 0.5f * s.x, y = s.y, z = 0.5f * s.z;
  switch (m.shape) {
    case MeshCollider::Shape::Plane:
      AddQuad(v, idx, {-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z});
      break;
    case MeshCollider::Shape::Ramp:
      AddQuad(v, idx, {-x, 0, -z}, {-x, y, z}, {x, y, z}, {x, 0, -z});  // slope
      AddQuad(v, idx, {-x, 0, z}, {x, 0, z}, {x, y, z}, {-x, y, z});    // back wall
      AddQuad(v, idx, {-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z});  // bottom
      v.insert(v.end(), {{-x, 0, -z}, {-x, 0, z}, {-x, y, z}, {x, 0, -z}, {x, y, z}, {x, 0, z}});
      // The three quads above left 12 vertices, so the two side triangles use indices 12 to 17.
      for (int i = 0; i < 6; ++i)
        idx.push_back(int(v.size()) - 6 + i);  // sides
      break;
    case MeshCollider::Shape::Box: {
      const float h = 0.5f * s.y;
      AddQuad(v, idx, {-x, h, -z}, {-x, h, z}, {x, h, z}, {x, h, -z});
      AddQuad(v, idx, {-x, -h, -z}, {x, -h, -z}, {x, -h, z}, {-x, -h, z});
      AddQuad(v, idx, {-x, -h, z}, {x, -h, z}, {x, h, z}, {-x, h, z});
      AddQuad(v, idx, {-x, -h, -z}, {-x, h, -z}, {x, h, -z}, {x, -h, -z});
      AddQuad(v, idx, {x, -h, -z}, {x, h, -z}, {x, h, z}, {x, -h, z});
      AddQuad(v, idx, {-x, -h, -z}, {-x, -h, z}, {-x, h, z}, {-x, h, -z});
      break;
    }
    case MeshCollider::Shape::HeightField:
      if (m.heightField) HeightFieldMesh(*m.heightField, scale, v, idx);
      break;
    case MeshCollider::Shape::Triangles:
      for (Vec3 p : m.vertices)
        v.push_back(ToBt(Scale(p, scale)));
      // Replaces the list instead of appending, which is right only because MakeMesh clears both
      // lists first. The indices are still unchecked at this point.
      idx = m.indices;
      break;
  }
}

constexpr const char* kNoTriangles = "needs at least one triangle and indices within its vertices";
constexpr const char* kTooLarge =
    "is larger than 100 km or not finite once scaled; it touches nothing";

bool WithinSize(btVector3 size) {
  for (int i = 0; i < 3; ++i) {
    if (!(std::fabs(size[i]) <= kMaxColliderSize)) return false;  // NaN fails too
  }
  return true;
}

const char* MakeMesh(ColliderRecord& c, const MeshCollider& m) {
  c.meshVertices.clear();
  c.meshIndices.clear();
  ProceduralMesh(m, c.key.scale, c.meshVertices, c.meshIndices);
  const int n = int(c.meshVertices.size());
  // Bullet reads the arrays through raw pointers and strides, so an index outside the vertices
  // would make it read past their end.
  const bool valid = !c.meshIndices.empty() && c.meshIndices.size() % 3 == 0 &&
                     std::all_of(c.meshIndices.begin(), c.meshIndices.end(),
                                 [n](int i) { return i >= 0 && i < n; });
  if (!valid) return kNoTriangles;
  // Checked before the tree of triangles is built over them.
  if (!std::all_of(c.meshVertices.begin(), c.meshVertices.end(),
                   [](const btVector3& v) { return WithinSize(2 * v); }))
    return kTooLarge;
  btIndexedMesh part;
  part.m_numTriangles = int(c.meshIndices.size() / 3);
  // Bullet stores these pointers without copying the data: resizing either vector while the shape
  // is in use would leave it reading freed memory.
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(c.meshIndices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = n;
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(c.meshVertices.data());
  part.m_vertexStride = sizeof(btVector3);
  part.m_vertexType = PHY_FLOAT;
  c.mesh = std::make_unique<btTriangleIndexVertexArray>();
  c.mesh->addIndexedMesh(part, PHY_INTEGER);
  // The constructor builds the tree straight away, so the mesh interface must already have its
  // part.
  auto shape = std::make_unique<btBvhTriangleMeshShape>(c.mesh.get(), true);
  // A wheel rolling over a height field would otherwise hit the edge of every next triangle
  // (a bump at each cell).
  std::unique_ptr<btTriangleInfoMap> edges;
  if (m.smoothEdges || m.shape == MeshCollider::Shape::HeightField) {
    edges = std::make_unique<btTriangleInfoMap>();
    // Also attaches the map to the shape as a raw pointer, so c.edges must live as long as the
    // shape does.
    btGenerateInternalEdgeInfo(shape.get(), edges.get());
  }
  c.shape = std::move(shape);
  c.edges = std::move(edges);
  c.volume = 0;
  c.unitInertia = btVector3(0, 0, 0);
  return nullptr;
}

// What the primitive shapes hold: their extent around their centre.
bool WithinSize(const btCollisionShape& shape) {
  btVector3 low, high;
  shape.getAabb(btTransform::getIdentity(), low, high);
  return WithinSize(high - low);
}

}  // namespace

// The result decides the static_casts in ShapeKeyOf and SameShape, so a stored kind must always
// come from the same collider.
ColliderKind KindOf(const Collider& collider) {
  if (dynamic_cast<const SphereCollider*>(&collider)) return ColliderKind::Sphere;
  if (dynamic_cast<const BoxCollider*>(&collider)) return ColliderKind::Box;
  if (dynamic_cast<const CapsuleCollider*>(&collider)) return ColliderKind::Capsule;
  if (dynamic_cast<const MeshCollider*>(&collider)) return ColliderKind::Mesh;
  return ColliderKind::Unknown;
}

bool SameShapeKey(ColliderKind kind, const Collider& collider, const ShapeKey& key) {
  // The key's own scale is used for the rebuilt key, so a changed world scale goes unnoticed here;
  // only the collider's values are compared.
  return ShapeKeyOf(kind, collider, key.scale) == key;
}

ShapeKey ShapeKeyOf(const ColliderRecord& c, Vec3 scale) {
  return ShapeKeyOf(c.kind, *c.collider, scale);
}

// Needs c.collider, c.kind and c.key to be set beforehand, since the scale comes from the key.
const char* BuildShape(ColliderRecord& c) {
  c.mesh.reset();
  const Vec3 scale = Abs(c.key.scale);
  const Collider& collider = *c.collider;
  const char* fault = nullptr;
  if (auto* s = dynamic_cast<const SphereCollider*>(&collider)) {
    // A sphere cannot be stretched, so the largest axis wins: radius 0.5 under scale (1, -3, 2)
    // becomes 1.5.
    MakeSphere(c, s->radius * MaxOf(scale));
  } else if (auto* b = dynamic_cast<const BoxCollider*>(&collider)) {
    MakeBox(c, Scale(Abs(b->size), scale));
  } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&collider)) {
    const int axis = int(cap->direction);
    // The height follows the capsule's own axis and the radius the larger of the other two. Along
    // y with scale (2, 3, 1), radius 0.5 and height 2 become 1 and 6.
    const float along = scale[axis];
    const float across =
        axis == 0 ? std::max(scale.y, scale.z)
                  : (axis == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y));
    MakeCapsule(c, cap->radius * across, cap->height * along, axis);
  } else if (auto* m = dynamic_cast<const MeshCollider*>(&collider)) {
    fault = MakeMesh(c, *m);
  } else {
    fault = "is of a kind the physics does not know";
  }
  // MakeMesh has already checked its vertices; a primitive is cheap enough to build first and
  // measure afterwards.
  if (!fault && c.kind != ColliderKind::Mesh && !WithinSize(*c.shape)) fault = kTooLarge;
  if (fault) {
    // Stands in for a shape that cannot be made: touches nothing.
    c.shape = std::make_unique<btEmptyShape>();
    c.volume = 0;
    c.unitInertia = btVector3(0, 0, 0);
  }
  // Comes after c.shape has been replaced, because a former mesh shape points at this map.
  if (fault || c.kind != ColliderKind::Mesh) c.edges.reset();
  // Leads from the shape back to its record, for the empty shape too, so the record must not move
  // in memory while the shape is in use.
  c.shape->setUserPointer(&c);
  return fault;
}

}  // namespace bg
