#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/camera_list.h"
#include "engine/render/shaders.h"
#include "engine/render/surface_detail.h"
#include "platform/physics.h"

namespace bg {
namespace {

constexpr int kProportionSteps = 64;
// Cells a side of a height field's tile: small enough that most of a park's tiles fall outside
// the view or the shadow distance, large enough that a view needs a few dozen draws.
constexpr int kFieldTileCells = 8;
// Metres within which a subdivided height field's tiles are drawn subdivided.
constexpr float kFineFieldReach = 30;
// Meshes with a bounding radius beyond this (metres) are ground: drawn after everything above it.
constexpr float kHuge = 50;
// Draw order class of translucent items: after all the others, blended, far to near.
constexpr uint8_t kTranslucentLayer = 3;
// Shadow taps of each lit program variant, in the order of Renderer::lit_; the last three also
// take the night lights.
constexpr int kLitShadowTaps[] = {0, 1, 4, 0, 1, 4};
constexpr std::size_t kNightPrograms = 3;  // offset of the night variants in lit_
// The sun casts no shadow when it is this dim (the clock's night colour is about 0.1, its dusk
// and day colours 0.5 and 0.6) or lower than this over the horizon.
constexpr float kShadowlessSunLuminance = 0.25f;
constexpr float kShadowlessSunHeight = 0.08f;  // sine of about 5 degrees
// Shadows fade out over the last part of the shadow distance instead of ending on a line.
constexpr float kShadowFadeStart = 0.8f;
const Material& DefaultMaterial() {
  static const Material m = [] {
    Material d;
    d.color = {0.7f, 0.7f, 0.7f, 1};
    return d;
  }();
  return m;
}
const SkyMaterial& DefaultSky() {
  static const SkyMaterial sky;
  return sky;
}

float MaxAbs(Vec3 v) {
  return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}
// Keeps a zero scale from turning the normal's inverse-scale into a division by zero.
float NonZero(float s) {
  return std::fabs(s) < 1e-6f ? (s < 0 ? -1e-6f : 1e-6f) : s;
}
void SetUniform(GLint location, Vec3 v) {
  glUniform3f(location, v.x, v.y, v.z);
}
void SetUniform(GLint location, Color c) {
  glUniform3f(location, c.r, c.g, c.b);
}

// Vertices over normalised device coordinates [-1, 1]^2 (positions only).
MeshData BuildScreenGrid(int columns, int rows) {
  MeshData m;
  for (int y = 0; y <= rows; ++y) {
    for (int x = 0; x <= columns; ++x) {
      m.vertices.push_back({{2.0f * static_cast<float>(x) / static_cast<float>(columns) - 1,
                             2.0f * static_cast<float>(y) / static_cast<float>(rows) - 1, 0},
                            Vec3::Forward()});
    }
  }
  const auto stride = static_cast<uint32_t>(columns + 1);
  for (uint32_t y = 0; y < static_cast<uint32_t>(rows); ++y) {
    for (uint32_t x = 0; x < static_cast<uint32_t>(columns); ++x) {
      const uint32_t a = y * stride + x;
      for (uint32_t v : {a, a + 1, a + stride + 1, a, a + stride + 1, a + stride}) {
        m.indices.push_back(v);
      }
    }
  }
  return m;
}

// Curved shapes come in two tessellations; the coarse one serves small, distant instances and
// the shadow map (software GL transforms vertices on one thread, so they count).
MeshData BuildShape(MeshShape shape, float proportion, bool coarse) {
  switch (shape) {
    case MeshShape::Box:
      return BuildBox();
    case MeshShape::Sphere:
      return coarse ? BuildSphere(10, 6) : BuildSphere();
    case MeshShape::Cylinder:
      return BuildCylinder(coarse ? 10 : 24);
    case MeshShape::Capsule:
      return coarse ? BuildCapsule(proportion, 10, 2) : BuildCapsule(proportion);
    case MeshShape::Cone:
      return BuildCone(coarse ? 10 : 24);
    case MeshShape::Torus:
      return coarse ? BuildTorus(proportion, 14, 6) : BuildTorus(proportion);
    case MeshShape::Plane:
      return BuildPlane();
    case MeshShape::HeightField:
      break;  // built from its asset
  }
  return BuildBox();
}

// The unit mesh's scale and proportion for a renderer's size fields.
Vec3 ShapeScale(const MeshRenderer& r, float& proportion) {
  proportion = 0;
  switch (r.mesh) {
    case MeshShape::Box:
      return r.size;
    case MeshShape::Plane:
      return {r.size.x, 1, r.size.z};
    case MeshShape::Sphere:
      return Vec3::One() * r.radius;
    case MeshShape::Cylinder:
    case MeshShape::Cone:
      return {r.radius, r.height, r.radius};
    case MeshShape::Capsule:
      proportion = std::max(2.0f, r.height / std::max(r.radius, 1e-4f));
      return Vec3::One() * r.radius;
    case MeshShape::Torus:
      proportion = Clamp(r.tubeRadius / std::max(r.radius, 1e-4f), 0.01f, 0.99f);
      return Vec3::One() * r.radius;
    case MeshShape::HeightField:
      return Vec3::One();
  }
  return r.size;
}

// The cascades share their axes: each of the near one's texel coordinates is the far one's
// scaled and shifted, which spares every pixel a second interpolated coordinate.
void NearFromFar(const Mat4& near, const Mat4& far, Vec3& scale, Vec3& offset) {
  float k[3], b[3];
  for (int row = 0; row < 3; ++row) {
    auto length = [row](const Mat4& m) {
      return Vec3{m.m[row], m.m[4 + row], m.m[8 + row]}.Length();
    };
    k[row] = length(near) / length(far);
    b[row] = near.m[12 + row] - k[row] * far.m[12 + row];
  }
  scale = {k[0], k[1], k[2]};
  offset = {b[0], b[1], b[2]};
}

}  // namespace

// Light from above comes from the whole sky, not its deepest blue at the zenith, and white
// clouds and haze take half its colour out.
Vec3 Renderer::SkyLight(const SkyMaterial& sky) {
  const Vec3 c{(sky.zenith.r + sky.horizon.r) * 0.5f, (sky.zenith.g + sky.horizon.g) * 0.5f,
               (sky.zenith.b + sky.horizon.b) * 0.5f};
  const float grey = 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
  return (c + Vec3{grey, grey, grey}) * 0.5f;
}

Renderer::~Renderer() {
  for (GpuMesh& m : meshes_) {
    if (m.ownsBuffers) DeleteMesh(m);
  }
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  DeleteMesh(skyGrid_);
  DeleteEffects();
}

bool Renderer::Init(std::string& error) {
  for (std::size_t i = 0; i < lit_.size(); ++i) {
    const std::string defines = "#version 330 core\n#define SHADOW_TAPS " +
                                std::to_string(kLitShadowTaps[i]) + "\n#define NIGHT_LIGHTS " +
                                (i >= kNightPrograms ? "1" : "0") + "\n#define LAMPS " +
                                std::to_string(kLamps) + "\n";
    const std::string vertex = defines + shaders::kLitVertex;
    const std::string fragment = defines + shaders::kLitFragment;
    if (!lit_[i].Build("lit", vertex.c_str(), fragment.c_str(), error)) return false;
  }
  if (!depth_.Build("depth", shaders::kDepthVertex, shaders::kDepthFragment, error) ||
      !sky_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error)) {
    return false;
  }
  std::vector<std::vector<uint8_t>> layers;
  for (int i = 0; i < kSurfaceDetailLayers; ++i)
    layers.push_back(SurfaceDetailTexels(static_cast<SurfaceDetail>(i)));
  detail_.Create(kSurfaceDetailSize, layers);
  if (!InitEffects(error)) return false;
  glGenBuffers(1, &instanceBuffer_);
  UploadMesh(BuildScreenGrid(24, 16), skyGrid_, false);
  items_.reserve(256);
  return true;
}

void Renderer::UploadMesh(const MeshData& data, GpuMesh& mesh, bool instanced) {
  mesh.indexCount = static_cast<GLsizei>(data.indices.size());
  glGenVertexArrays(1, &mesh.vao);
  glGenBuffers(1, &mesh.vertexBuffer);
  glGenBuffers(1, &mesh.indexBuffer);
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  for (GLuint location = 2; instanced && location <= 7; ++location) {
    glEnableVertexAttribArray(location);
    glVertexAttribDivisor(location, 1);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
}

void Renderer::DeleteMesh(GpuMesh& mesh) {
  if (mesh.vao) glDeleteVertexArrays(1, &mesh.vao);
  if (mesh.vertexBuffer) glDeleteBuffers(1, &mesh.vertexBuffer);
  if (mesh.indexBuffer) glDeleteBuffers(1, &mesh.indexBuffer);
  mesh.vao = mesh.vertexBuffer = mesh.indexBuffer = 0;
}

uint32_t Renderer::MeshIndex(MeshShape shape, int proportion, bool coarse) {
  for (uint32_t i : shapeMeshes_) {
    const GpuMesh& m = meshes_[i];
    if (m.shape == shape && m.proportion == proportion && m.coarse == coarse) return i;
  }
  const MeshData data = BuildShape(
      shape, static_cast<float>(proportion) / static_cast<float>(kProportionSteps), coarse);
  GpuMesh mesh{shape, proportion, coarse};
  UploadMesh(data, mesh, true);
  mesh.boundingRadius = data.BoundingRadius();
  meshes_.push_back(mesh);
  shapeMeshes_.push_back(static_cast<uint32_t>(meshes_.size() - 1));
  return shapeMeshes_.back();
}

// A height field's tiles are made once per asset (edits to its heights after that are not
// followed) and serve both tessellations.
const Renderer::FieldTiles& Renderer::TilesOf(const HeightField& field, int subdivide) {
  for (const FieldTiles& t : fieldMeshes_) {
    if (t.field == &field && t.subdivide == subdivide) return t;
  }
  const int across = HeightFieldTilesX(field, kFieldTileCells);
  const int along = HeightFieldTilesZ(field, kFieldTileCells);
  FieldTiles tiles{&field, subdivide, static_cast<uint32_t>(meshes_.size()), 0};
  // One buffer for the whole field, tile after tile, so that neighbouring tiles draw as one range.
  MeshData joined;
  for (int z = 0; z < along; ++z) {
    for (int x = 0; x < across; ++x) {
      const MeshData data = BuildHeightFieldTile(field, x * kFieldTileCells, z * kFieldTileCells,
                                                 kFieldTileCells, subdivide);
      GpuMesh mesh{MeshShape::HeightField, 0, false, &field};
      mesh.firstIndex = static_cast<GLsizei>(joined.indices.size());
      mesh.indexCount = static_cast<GLsizei>(data.indices.size());
      mesh.ownsBuffers = tiles.count == 0;
      data.BoxBounds(mesh.centre, mesh.boundingRadius);
      const auto base = static_cast<uint32_t>(joined.vertices.size());
      joined.vertices.insert(joined.vertices.end(), data.vertices.begin(), data.vertices.end());
      for (uint32_t i : data.indices)
        joined.indices.push_back(base + i);
      meshes_.push_back(mesh);
      ++tiles.count;
    }
  }
  GpuMesh shared{MeshShape::HeightField, 0, false, &field};
  UploadMesh(joined, shared, true);
  for (uint32_t t = tiles.first; t < tiles.first + tiles.count; ++t) {
    meshes_[t].vao = shared.vao;
    meshes_[t].vertexBuffer = shared.vertexBuffer;
    meshes_[t].indexBuffer = shared.indexBuffer;
  }
  fieldMeshes_.push_back(tiles);
  return fieldMeshes_.back();
}

void Renderer::AddItem(const MeshRenderer& r) {
  const Object& o = r.object();
  float proportion = 0;
  const Vec3 shapeScale = ShapeScale(r, proportion);
  const int steps = static_cast<int>(std::lround(proportion * kProportionSteps));
  // Scene data always names a field for this shape; code that left it out draws a box.
  const MeshShape shape =
      r.mesh == MeshShape::HeightField && !r.heightField ? MeshShape::Box : r.mesh;
  const Object::WorldTransform world = RenderTransformOf(o);
  Vec3 scale = Scale(world.scale, shapeScale);
  const bool mirrored = scale.x * scale.y * scale.z < 0;
  scale = {NonZero(scale.x), NonZero(scale.y), NonZero(scale.z)};
  const Material& m = r.material ? *r.material : DefaultMaterial();
  DrawItem item{};
  item.source = &r;
  item.castShadows = r.castShadows && !m.translucent;
  Color color = m.color;
  color.a = m.translucent ? Clamp01(m.color.a) : 1;
  const float repeat = m.detailScale > 0 ? m.detailScale : DefaultDetailScale(m.surface);
  item.instance = {world.position,
                   scale,
                   world.rotation.Normalized(),
                   color,
                   {m.emission.r, m.emission.g, m.emission.b, Clamp01(m.smoothness)},
                   {static_cast<float>(m.surface), 1 / repeat, Clamp01(m.patchiness), 0}};
  auto add = [&](uint32_t mesh, uint32_t coarseMesh) {
    const GpuMesh& g = meshes_[mesh];
    item.bucket = mesh * 2 + (mirrored ? 1 : 0);
    item.coarseBucket = coarseMesh * 2 + (mirrored ? 1 : 0);
    item.centre = item.instance.position + item.instance.rotation * Scale(scale, g.centre);
    item.radius = g.boundingRadius * MaxAbs(scale);
    item.layer = m.translucent                                      ? kTranslucentLayer
                 : shape == MeshShape::HeightField                  ? 2
                 : shape == MeshShape::Plane || item.radius > kHuge ? 1
                                                                    : 0;
    items_.push_back(item);
  };
  if (shape != MeshShape::HeightField) {
    add(MeshIndex(shape, steps, false), MeshIndex(shape, steps, true));
    return;
  }
  // A subdivided field is drawn smooth only near the camera; farther tiles take the field's own
  // cells, which at that distance look the same for a ninth of the triangles.
  const int subdivide = std::clamp(r.subdivide, 1, 4);
  const FieldTiles tiles = TilesOf(*r.heightField, subdivide);  // copies: the list may grow
  const FieldTiles plain = subdivide > 1 ? TilesOf(*r.heightField, 1) : tiles;
  item.fineNear = subdivide > 1;
  for (uint32_t t = 0; t < tiles.count; ++t)
    add(tiles.first + t, plain.first + t);
}

void Renderer::Gather(const Scene& scene, const Object*& cameraObject, const Camera*& camera,
                      const Light*& light) {
  camera = CameraList::Drawn(scene);
  cameraObject = camera ? &camera->object() : nullptr;
  scene.ForEachObject([&](const Object& o) {
    if (!o.alive() || !o.activeInHierarchy()) return;
    for (const Component* c : o.components()) {
      if (!c->alive() || !c->enabled()) continue;
      if (auto* mesh = dynamic_cast<const MeshRenderer*>(c)) {
        AddItem(*mesh);
      } else if (auto* puffs = dynamic_cast<const Particles*>(c)) {
        if (puffs->live() > 0) particles_.push_back(puffs);
      } else if (auto* marks = dynamic_cast<const TyreMarks*>(c)) {
        if (!marks->segments().empty()) tyreMarks_.push_back(marks);
      } else if (auto* lamp = dynamic_cast<const Light*>(c)) {
        if (lamp->kind != LightType::Directional) {
          AddLight(*lamp);
        } else if (!light) {
          light = lamp;
        }
      }
    }
  });
}

Renderer::View Renderer::MakeView(const Object* cameraObject, const Camera* camera,
                                  float aspect) const {
  View v;
  if (cameraObject) {
    const Object::WorldTransform shown = RenderTransformOf(*cameraObject);
    const Quat rotation = shown.rotation.Normalized();
    v.position = shown.position + rotation * camera->viewOffset;
    v.rotation = (rotation * Quat::Euler(camera->viewTilt)).Normalized();
  } else {
    // No camera: look at the origin from behind and above, so that something shows.
    v.position = {0, 5, -10};
    v.rotation = Quat::LookRotation(Vec3::Zero() - v.position);
  }
  const float fov = Clamp(camera ? camera->fieldOfView : 60.0f, 1, 179);
  v.nearClip = std::max(camera ? camera->nearClip : 0.3f, 1e-3f);
  v.farClip = std::max(camera ? camera->farClip : 1000.0f, v.nearClip * 2);
  v.tanHalfY = std::tan(fov * kDegToRad * 0.5f);
  v.tanHalfX = v.tanHalfY * aspect;
  v.clearToSky = !camera || camera->clear == CameraClear::Sky;
  v.clear = camera ? camera->backgroundColor : Color{};
  v.viewProjection =
      PerspectiveMatrix(fov, aspect, v.nearClip, v.farClip) * ViewMatrix(v.position, v.rotation);
  return v;
}

Renderer::Sun Renderer::MakeSun(const Light* light, const RenderSettings& settings) const {
  Sun s;
  if (!light) return s;
  s.towardSun = -light->object().forward().Normalized();
  const float k = std::max(light->intensity, 0.0f) * (settings.sky ? settings.sky->sunStrength : 1);
  s.color = {light->color.r * settings.sunColor.r * k, light->color.g * settings.sunColor.g * k,
             light->color.b * settings.sunColor.b * k};
  s.shadows = std::min(light->shadows, settings.shadowMode);
  // Moonlight and a sun on the horizon light the scene without throwing shadows.
  const float luminance = 0.3f * s.color.x + 0.59f * s.color.y + 0.11f * s.color.z;
  if (luminance < kShadowlessSunLuminance || s.towardSun.y < kShadowlessSunHeight)
    s.shadows = ShadowMode::None;
  return s;
}

void Renderer::CullForView(const View& view, float shadowDistance) {
  visible_.clear();
  const Vec3 right = view.rotation * Vec3::Right(), up = view.rotation * Vec3::Up();
  const Vec3 forward = view.rotation * Vec3::Forward();
  // Side planes through the eye: a sphere is out when it lies wholly beyond one.
  const float cy = 1 / std::sqrt(1 + view.tanHalfY * view.tanHalfY);
  const float cx = 1 / std::sqrt(1 + view.tanHalfX * view.tanHalfX);
  for (DrawItem& item : items_) {
    const Vec3 d = item.centre - view.position;
    const float z = Dot(d, forward), x = Dot(d, right), y = Dot(d, up), r = item.radius;
    if (z + r < view.nearClip || z - r > view.farClip) continue;
    if ((std::fabs(x) - z * view.tanHalfX) * cx > r) continue;
    if ((std::fabs(y) - z * view.tanHalfY) * cy > r) continue;
    item.depth = z;
    item.receivesShadow = z - r < shadowDistance;
    item.nightLit = false;
    // Coarse below about a hundredth of the view height.
    item.drawBucket = (item.fineNear ? z - r < kFineFieldReach : r > z * view.tanHalfY * 0.02f)
                          ? item.bucket
                          : item.coarseBucket;
    visible_.push_back(&item);
  }
}

// Each visible item's program: the shadow lookup where a shadow may fall on it, the night
// lights where a lamp or the spot reaches it.
void Renderer::ChoosePrograms(int shadowTaps) {
  const uint8_t shadowed = shadowTaps == 0 ? 0 : shadowTaps == 1 ? 1 : 2;
  for (DrawItem* item : visible_) {
    item->program = static_cast<uint8_t>((item->receivesShadow ? shadowed : 0) +
                                         (item->nightLit ? kNightPrograms : 0));
  }
}

void Renderer::SortVisible() {
  // Grouped by program (few program switches), dearest first, then per layer: objects, the flat
  // cover lying on the ground, the terrain. Ground goes last so that early depth rejection skips
  // what lies under everything else; objects take one draw per mesh, near instances first.
  // Terrain tiles with a per-pixel extra go near to far; the others in their buffer's order, so
  // that neighbours join into one draw.
  auto order = [](const DrawItem* a, const DrawItem* b) {
    const bool clearA = a->layer == kTranslucentLayer, clearB = b->layer == kTranslucentLayer;
    if (clearA != clearB) return clearB;
    if (clearA) return a->depth > b->depth;
    if (a->program != b->program) return a->program > b->program;
    if (a->layer != b->layer) return a->layer < b->layer;
    const bool byDepth = a->layer == 2 && a->program != 0;
    if (!byDepth && a->drawBucket != b->drawBucket) return a->drawBucket < b->drawBucket;
    return a->depth < b->depth;
  };
  std::sort(visible_.begin(), visible_.end(), order);
}

void Renderer::UploadInstances() {
  upload_.clear();
  for (const DrawItem* item : visible_)
    upload_.push_back(item->instance);
  for (const DrawItem* item : casters_)
    upload_.push_back(item->instance);
  for (const DrawItem* item : nearCasters_)
    upload_.push_back(item->instance);
  if (upload_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const auto bytes = static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance));
  if (upload_.size() > instanceCapacity_) {
    instanceCapacity_ = upload_.size() * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Instance)),
                 nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, upload_.data());
}

void Renderer::DrawBuckets(const std::vector<DrawItem*>& items, std::size_t begin,
                           std::size_t finish, uint32_t DrawItem::*bucketOf,
                           std::size_t firstInstance) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (std::size_t start = begin; start < finish;) {
    const uint32_t bucket = items[start]->*bucketOf;
    std::size_t end = start + 1;
    while (end < finish && items[end]->*bucketOf == bucket)
      ++end;
    const GpuMesh& mesh = meshes_[bucket / 2];
    const auto instances = static_cast<GLsizei>(end - start);
    const GLsizei indices =
        instances == 1 ? JoinTiles(items, start, finish, bucketOf, end) : mesh.indexCount;
    // A mirroring scale reverses the winding.
    glFrontFace(bucket % 2 ? GL_CCW : GL_CW);
    glBindVertexArray(mesh.vao);
    const std::size_t base = (firstInstance + start) * sizeof(Instance);
    auto attribute = [&](GLuint location, GLint size, std::size_t offset) {
      glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<const void*>(base + offset));
    };
    attribute(2, 3, offsetof(Instance, position));
    attribute(3, 3, offsetof(Instance, scale));
    attribute(4, 4, offsetof(Instance, rotation));
    attribute(5, 4, offsetof(Instance, color));
    attribute(6, 4, offsetof(Instance, emission));
    attribute(7, 4, offsetof(Instance, surface));
    const auto offset = static_cast<std::size_t>(mesh.firstIndex) * sizeof(uint32_t);
    glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(offset), instances);
    ++stats_.drawCalls;
    start = end;
  }
  glBindVertexArray(0);
}

// Neighbouring tiles of one field, drawn for one renderer, go as one range of indices: extends
// `end` over the items that continue the range of items[start] and returns its length.
GLsizei Renderer::JoinTiles(const std::vector<DrawItem*>& items, std::size_t start,
                            std::size_t finish, uint32_t DrawItem::*bucketOf,
                            std::size_t& end) const {
  const uint32_t bucket = items[start]->*bucketOf;
  const GpuMesh& first = meshes_[bucket / 2];
  GLsizei indices = first.indexCount;
  while (first.field && end < finish && items[end]->source == items[start]->source) {
    const uint32_t next = items[end]->*bucketOf;
    const GpuMesh& tile = meshes_[next / 2];
    if (next % 2 != bucket % 2 || tile.vao != first.vao ||
        tile.firstIndex != first.firstIndex + indices) {
      break;
    }
    indices += tile.indexCount;
    ++end;
  }
  return indices;
}

void Renderer::SetLitUniforms(const GlProgram& lit, const View& view, const Sun& sun,
                              const Shadows* shadow, const SkyMaterial& sky) {
  glUseProgram(lit.id());
  glUniformMatrix4fv(lit.Uniform("uViewProjection"), 1, GL_FALSE, view.viewProjection.m);
  SetUniform(lit.Uniform("uSunDirection"), sun.towardSun);
  SetUniform(lit.Uniform("uSunColor"), sun.color);
  SetUniform(lit.Uniform("uSkyUp"), SkyLight(sky));
  SetUniform(lit.Uniform("uSkyDown"), sky.ground);
  glUniform1f(lit.Uniform("uAmbient"), sky.ambient);
  SetUniform(lit.Uniform("uCameraPosition"), view.position);
  SetUniform(lit.Uniform("uFogColor"), view.clearToSky ? sky.horizon : view.clear);
  const Vec2 fog = FogRange(view, sky);
  glUniform2f(lit.Uniform("uFogRange"), fog.x, fog.y);
  glUniform1i(lit.Uniform("uShadowMap"), 0);
  glUniform1i(lit.Uniform("uDetailMap"), 1);
  if (!shadow) {
    glUniform1f(lit.Uniform("uNormalOffset"), 0);
    return;
  }
  const ShadowLayout& layout = shadow->layout;
  const ShadowFrame& near = shadow->hasNear ? shadow->near : shadow->far;
  glUniformMatrix4fv(lit.Uniform("uShadowFar"), 1, GL_FALSE, shadow->far.sampleMatrix.m);
  Vec3 scale, offset;
  NearFromFar(near.sampleMatrix, shadow->far.sampleMatrix, scale, offset);
  SetUniform(lit.Uniform("uNearScale"), scale);
  SetUniform(lit.Uniform("uNearOffset"), offset);
  glUniform2f(lit.Uniform("uShadowTexel"), 1.0f / static_cast<float>(layout.width()),
              1.0f / static_cast<float>(layout.height()));
  glUniform1f(lit.Uniform("uShadowBoundary"),
              static_cast<float>(layout.near) / static_cast<float>(layout.width()));
  // Inside the near cascade's slice with a little margin for the normal offset and the filter.
  glUniform1f(lit.Uniform("uShadowSplit"), shadow->hasNear ? near.distance * 0.95f : 0.0f);
  auto normalOffset = [](const ShadowFrame& f) {
    return 2 * f.halfSize / static_cast<float>(f.mapSize) * 1.5f;
  };
  // The near cascade's offset serves the far one too: only faces turned from the sun are in the
  // map, and those the sun does not light, so no acne shows where the far texels are coarser.
  glUniform1f(lit.Uniform("uNormalOffset"), normalOffset(near));
  glUniform2f(lit.Uniform("uShadowFade"), shadow->far.distance * kShadowFadeStart,
              shadow->far.distance);
}

void Renderer::MainPass(const View& view, const Sun& sun, const Shadows* shadow,
                        const NightLights& lights, const RenderSettings& settings) {
  const SkyMaterial& sky = settings.sky ? *settings.sky : DefaultSky();
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D_ARRAY, detail_.id());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadow ? shadowMap_.texture() : 0);
  std::size_t opaque = visible_.size();
  while (opaque > 0 && visible_[opaque - 1]->layer == kTranslucentLayer)
    --opaque;
  // Runs of items share a program: the shadow lookup and the night lights only where needed.
  for (std::size_t start = 0; start < opaque;) {
    const uint8_t program = visible_[start]->program;
    std::size_t end = start + 1;
    while (end < opaque && visible_[end]->program == program)
      ++end;
    const GlProgram& lit = lit_[program];
    const bool shadowed = program % kNightPrograms != 0;
    SetLitUniforms(lit, view, sun, shadowed ? shadow : nullptr, sky);
    if (program >= kNightPrograms) SetNightUniforms(lit, lights);
    DrawBuckets(visible_, start, end, &DrawItem::drawBucket, 0);
    start = end;
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  if (view.clearToSky) SkyPass(view, sun, sky);
  EffectsPass(view, sun, sky);
  if (opaque < visible_.size()) TranslucentPass(view, sun, sky, opaque);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  glActiveTexture(GL_TEXTURE0);
}

// Over the finished opaque picture, sky included; they hide nothing behind them from each other
// (no depth writes), and the picture keeps its own alpha.
void Renderer::TranslucentPass(const View& view, const Sun& sun, const SkyMaterial& sky,
                               std::size_t first) {
  SetLitUniforms(lit_[0], view, sun, nullptr, sky);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glDepthMask(GL_FALSE);
  DrawBuckets(visible_, first, visible_.size(), &DrawItem::drawBucket, 0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

Vec2 Renderer::FogRange(const View& view, const SkyMaterial& sky) const {
  const float end = sky.fogEnd > 0 ? std::min(sky.fogEnd, view.farClip) : view.farClip;
  const float start = sky.fogStart > 0 ? std::min(sky.fogStart, end * 0.99f) : end * 0.6f;
  return {start, end};
}

void Renderer::SkyPass(const View& view, const Sun& sun, const SkyMaterial& sky) {
  // Drawn after the meshes at the far plane, so only uncovered pixels pay for it.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky_.id());
  SetUniform(sky_.Uniform("uForward"), view.rotation * Vec3::Forward());
  SetUniform(sky_.Uniform("uRight"), (view.rotation * Vec3::Right()) * view.tanHalfX);
  SetUniform(sky_.Uniform("uUp"), (view.rotation * Vec3::Up()) * view.tanHalfY);
  SetUniform(sky_.Uniform("uZenith"), sky.zenith);
  SetUniform(sky_.Uniform("uHorizon"), sky.horizon);
  // Under fog the ground past its end, which is not drawn, shows as the horizon's colour.
  SetUniform(sky_.Uniform("uGround"), sky.fogEnd > 0 ? sky.horizon : sky.ground);
  SetUniform(sky_.Uniform("uSunDirection"), sun.towardSun);
  SetUniform(sky_.Uniform("uSunGlow"), sun.color * sky.sunGlow);
  glBindVertexArray(skyGrid_.vao);
  glDrawElements(GL_TRIANGLES, skyGrid_.indexCount, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  ++stats_.drawCalls;
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

bool Renderer::PrepareTarget(const QualityLevel& quality, const GlFramebuffer& output, GLuint& fbo,
                             int& width, int& height) {
  width = std::max(1, static_cast<int>(std::lround(output.width() * quality.renderScale)));
  height = std::max(1, static_cast<int>(std::lround(output.height() * quality.renderScale)));
  if (quality.msaaSamples == 0 && width == output.width() && height == output.height()) {
    fbo = output.id();
    return true;
  }
  // Multisampling the driver refuses falls back to plain rendering.
  const int samples = quality.msaaSamples;
  GlFramebuffer& target = sceneTargets_[samples <= 0 ? 0 : samples <= 2 ? 1 : 2];
  GlFramebuffer& plain = sceneTargets_[0];
  if (target.Ensure(width, height, samples)) {
    fbo = target.id();
    return true;
  }
  if (!plain.Ensure(width, height, 0)) return false;
  fbo = plain.id();
  return true;
}

void Renderer::Resolve(const QualityLevel& quality, GLuint sceneFbo, int width, int height,
                       const GlFramebuffer& output) {
  if (sceneFbo == output.id()) return;
  GLuint source = sceneFbo;
  const bool scaled = width != output.width() || height != output.height();
  // A multisampled buffer resolves only at its own size: resolve first, then scale.
  if (quality.msaaSamples > 0 && scaled && resolveTarget_.Ensure(width, height, 0)) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveTarget_.id());
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = resolveTarget_.id();
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output.id());
  glBlitFramebuffer(0, 0, width, height, 0, 0, output.width(), output.height(), GL_COLOR_BUFFER_BIT,
                    scaled ? GL_LINEAR : GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, output.id());
}

const QualityLevel& Renderer::StepQuality(const RenderSettings& settings) {
  const QualityLevel& wanted = QualityFor(settings.qualityLevel);
  if (!qualityKnown_ || settings.qualityAtOnce) {
    qualityKnown_ = true;
    inForce_ = wanted;
    return inForce_;
  }
  const bool newMap = inForce_.shadowMapSize != wanted.shadowMapSize ||
                      inForce_.nearShadowMapSize != wanted.nearShadowMapSize ||
                      inForce_.shadowSplit != wanted.shadowSplit;
  const bool newTarget =
      inForce_.msaaSamples != wanted.msaaSamples || inForce_.renderScale != wanted.renderScale;
  inForce_.drawDistance = wanted.drawDistance;
  inForce_.shadowDistance = wanted.shadowDistance;
  inForce_.softShadowTaps = wanted.softShadowTaps;
  if (newMap) {
    inForce_.shadowMapSize = wanted.shadowMapSize;
    inForce_.nearShadowMapSize = wanted.nearShadowMapSize;
    inForce_.shadowSplit = wanted.shadowSplit;
  } else if (newTarget) {
    inForce_.msaaSamples = wanted.msaaSamples;
    inForce_.renderScale = wanted.renderScale;
  }
  return inForce_;
}

void Renderer::Draw(const Scene* scene, const RenderSettings& settings,
                    const GlFramebuffer& output) {
  stats_ = {};
  const QualityLevel& quality = StepQuality(settings);
  items_.clear();
  pointLights_.clear();
  spotLight_ = nullptr;
  particles_.clear();
  tyreMarks_.clear();
  const Object* cameraObject = nullptr;
  const Camera* camera = nullptr;
  const Light* light = nullptr;
  if (scene) Gather(*scene, cameraObject, camera, light);

  View view = MakeView(cameraObject, camera,
                       static_cast<float>(output.width()) / static_cast<float>(output.height()));
  const float drawn = std::min(quality.drawDistance, settings.reach);
  view.farClip = std::min(view.farClip, std::max(drawn, view.nearClip * 2));
  // What lies past the end of the fog is the fog's colour, which the sky shows at the horizon:
  // the far terrain's triangles need not be drawn at all.
  if (settings.sky && settings.sky->fogEnd > view.nearClip * 2)
    view.farClip = std::min(view.farClip, settings.sky->fogEnd);
  const Sun sun = MakeSun(light, settings);
  const float shadowDistance = std::min(quality.shadowDistance, view.farClip);
  const bool wantShadows = sun.shadows != ShadowMode::None;
  CullForView(view, wantShadows ? shadowDistance : 0);
  const NightLights lights = MakeNightLights(view);
  if (lights.lamps > 0 || lights.spot) MarkNightLit(lights);

  Shadows shadow;
  shadow.hasNear = quality.shadowSplit > 0 && quality.shadowSplit < shadowDistance;
  shadow.layout = {shadow.hasNear ? quality.nearShadowMapSize : 0, quality.shadowMapSize};
  const bool shadowsOn =
      wantShadows && shadowMap_.Ensure(shadow.layout.width(), shadow.layout.height());
  casters_.clear();
  nearCasters_.clear();
  if (shadowsOn) {
    const ShadowLayout& layout = shadow.layout;
    shadow.far = FitShadow(view, sun, shadowDistance, layout.far, layout.near, layout);
    CullForShadow(shadow.far, casters_);
    if (shadow.hasNear) {
      shadow.near = FitShadow(view, sun, quality.shadowSplit, layout.near, 0, layout);
      CullForShadow(shadow.near, nearCasters_);
    }
    DropUnshadowedReceivers(shadow.far);
  }
  const int taps = shadowsOn ? (sun.shadows == ShadowMode::Soft ? quality.softShadowTaps : 1) : 0;
  ChoosePrograms(taps);
  SortVisible();
  UploadInstances();
  stats_.meshesDrawn = static_cast<int>(visible_.size());
  stats_.shadowCasters = static_cast<int>(casters_.size() + nearCasters_.size());
  stats_.shadows = shadowsOn ? sun.shadows : ShadowMode::None;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  if (!shadowsOn) mapLayout_ = {};  // a map reallocated later starts empty
  if (shadowsOn) {
    // A still camera over a still scene (pause, menus) keeps the map it has.
    stats_.shadowMapReused = !ShadowMapStale(shadow);
    shadowMap_.SetFiltered(sun.shadows == ShadowMode::Soft);
    if (!stats_.shadowMapReused) {
      ShadowPass(shadow);
      RememberShadowMap(shadow);
    }
  }

  GLuint fbo = 0;
  int width = 0, height = 0;
  if (!PrepareTarget(quality, output, fbo, width, height)) return;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, width, height);
  glClearColor(view.clear.r, view.clear.g, view.clear.b, 1);
  glClear(view.clearToSky ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  MainPass(view, sun, shadowsOn ? &shadow : nullptr, lights, settings);
  Resolve(quality, fbo, width, height, output);
  glFrontFace(GL_CCW);
  glUseProgram(0);
}

}  // namespace bg
