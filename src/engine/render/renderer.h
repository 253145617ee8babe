// Draws a scene's meshes, sun, shadows, night lights and sky with OpenGL 3.3. One instanced draw
// per distinct mesh and pass keeps software GL fast; buffers grow to the largest scene seen and
// are reused, so a steady frame allocates nothing. Shadows, lamps and the headlight live in
// renderer_shadows.cpp and renderer_lights.cpp.
#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/gl_objects.h"
#include "engine/render/mat4.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/quality.h"
#include "platform/device.h"
#include "platform/render.h"

namespace bg {

// Device settings the renderer follows, read afresh every frame.
struct RenderSettings {
  Color sunColor{1, 1, 1, 1};
  ShadowMode shadowMode = ShadowMode::Soft;
  const SkyMaterial* sky = nullptr;  // null: the default sky
  int qualityLevel = 3;
  // A change of level takes effect over a few frames (see Renderer::qualityInForce); this
  // applies it whole in this frame.
  bool qualityAtOnce = false;
  // Metres from the camera that are drawn and shadowed, when nearer than the level's distances:
  // a frame drawn only to prepare the driver needs little of the scene.
  float reach = INFINITY;
};

struct RenderStats {
  int drawCalls = 0;
  int meshesDrawn = 0;                    // instances in the main pass
  int shadowCasters = 0;                  // instances in the shadow pass, both cascades
  int nightLights = 0;                    // lamps and spot lighting this frame
  ShadowMode shadows = ShadowMode::None;  // as drawn this frame
  bool shadowMapReused = false;           // nothing it depends on moved: its pass was skipped
};

class Renderer {
 public:
  Renderer() = default;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  ~Renderer();

  // Needs a current GL 3.3 context; false with a one-line `error` when shaders do not build.
  bool Init(std::string& error);
  // Draws `scene` (null: sky only) into `output`, a single-sample framebuffer with depth.
  void Draw(const Scene* scene, const RenderSettings& settings, const GlFramebuffer& output);
  const RenderStats& stats() const { return stats_; }
  // What the last frame was drawn with. A new level arrives one costly part per frame: the
  // shadow map's size, then the scene target's samples and scale (each takes new buffers and a
  // first draw into them); the rest comes at once. The first frame takes its level whole.
  const QualityLevel& qualityInForce() const { return inForce_; }

  // Per-instance data, laid out as the shaders' instance attributes.
  struct Instance {
    Vec3 position;
    Vec3 scale;
    Quat rotation;
    Color color;
    Color emission;  // a: smoothness
    Color surface;   // detail layer, repeats per metre, patchiness, unused
  };
  // Lamps lit per pixel at once: the nearest to the camera; farther ones fade out before they
  // are dropped, so a lamp never pops.
  static constexpr int kLamps = 6;

 private:
  struct GpuMesh {
    MeshShape shape;
    int proportion;  // capsule height or torus tube per radius, in 1/64 steps
    bool coarse;
    const HeightField* field = nullptr;  // the source of a height-field mesh
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    GLsizei indexCount = 0;
    GLsizei firstIndex = 0;   // tiles of a field share its buffers, each a range of indices
    bool ownsBuffers = true;  // false for every tile but a field's first
    Vec3 centre{};  // of the bounding sphere, in the mesh's own units (off the origin for tiles)
    float boundingRadius = 1;
  };
  // A height field is drawn as tiles, so that culling, the shadow distance and depth order work
  // on the part in view rather than on one mesh spanning the whole park.
  struct FieldTiles {
    const HeightField* field;
    int subdivide;
    uint32_t first;  // index of the first tile in meshes_; the others follow it
    uint32_t count;
  };
  struct DrawItem {
    uint32_t bucket;        // mesh index * 2 + 1 when mirrored by a negative scale
    uint32_t coarseBucket;  // the same for the coarse tessellation
    uint32_t drawBucket;    // the one chosen for this frame's view
    const MeshRenderer* source;
    uint8_t layer;  // draw order class: objects, flat ground cover, terrain, translucent
    Vec3 centre;    // world bounding sphere
    float radius;
    float depth;  // along the view axis, for front-to-back order
    bool castShadows;
    bool receivesShadow;  // may lie in a shadow: starts within the shadow distance, near a caster
    bool nightLit;        // within reach of a lamp or the spot
    bool fineNear;        // a subdivided field's tile: its coarse bucket is the field's own cells
    uint8_t program;      // index into lit_, set after culling
    Instance instance;
  };
  struct View {
    Vec3 position;
    Quat rotation;
    float tanHalfY, tanHalfX, nearClip, farClip;
    Mat4 projection, viewProjection;
    Color clear;
    bool clearToSky;
  };
  struct Sun {
    Vec3 towardSun{0, 1, 0};
    Vec3 color{0, 0, 0};
    ShadowMode shadows = ShadowMode::None;
  };
  struct NightLights {
    int lamps = 0;  // slots in use; the rest are dark
    float lampPosition[kLamps][4]{};
    float lampColor[kLamps][3]{};
    float lampReach[kLamps]{};  // metres, for the per-item reach test
    bool spot = false;
    Vec3 spotPosition, spotDirection, spotColor;
    float spotRange = 0, spotCosEdge = 1;
  };
  // What the shadow map's content depends on, per caster.
  struct CasterKey {
    uint32_t bucket;
    Vec3 position, scale;
    Quat rotation;
  };
  struct ShadowFrame {
    Vec3 centre, right, up, forward;
    float halfSize, behind;
    float distance;  // along the view axis that the map covers
    int mapSize;     // texels a side
    Mat4 lightMatrix, sampleMatrix;
  };
  // Where the cascades lie in the shadow map: the near one at the left, the far one beside it.
  struct ShadowLayout {
    int near = 0, far = 0;  // texels a side; near 0: no near cascade
    int width() const { return near + far; }
    int height() const { return std::max(near, far); }
    friend bool operator==(const ShadowLayout&, const ShadowLayout&) = default;
  };
  // The far cascade covers the whole shadow distance; the near one, when the quality level has
  // one, the first few metres at a finer texel. They sit side by side in one map.
  struct Shadows {
    ShadowFrame near, far;
    bool hasNear = false;
    ShadowLayout layout;
  };

  void Gather(const Scene& scene, const Object*& cameraObject, const Camera*& camera,
              const Light*& light);
  void AddLight(const Light& light);
  void AddItem(const MeshRenderer& renderer);
  uint32_t MeshIndex(MeshShape shape, int proportion, bool coarse);
  const FieldTiles& TilesOf(const HeightField& field, int subdivide);
  static void UploadMesh(const MeshData& data, GpuMesh& mesh, bool instanced);
  static void DeleteMesh(GpuMesh& mesh);
  View MakeView(const Object* cameraObject, const Camera* camera, float aspect) const;
  Sun MakeSun(const Light* light, const RenderSettings& settings) const;
  // The lamps nearest the view and the first spot light, as the night program takes them.
  NightLights MakeNightLights(const View& view);
  void MarkNightLit(const NightLights& lights);
  // `left`: texels of the map left of this cascade's square.
  ShadowFrame FitShadow(const View& view, const Sun& sun, float distance, int mapSize, int left,
                        const ShadowLayout& layout) const;
  // Items starting beyond `shadowDistance` are marked as needing no shadow lookup.
  void CullForView(const View& view, float shadowDistance);
  void CullForShadow(const ShadowFrame& frame, std::vector<DrawItem*>& casters) const;
  void DropUnshadowedReceivers(const ShadowFrame& frame);
  void ChoosePrograms(int shadowTaps);
  // Receivers first, then objects, flat ground cover and terrain, for few program switches and
  // early depth rejection.
  void SortVisible();
  void UploadInstances();
  // Draws items[begin, finish), whose instances start at `firstInstance` in the buffer.
  void DrawBuckets(const std::vector<DrawItem*>& items, std::size_t begin, std::size_t finish,
                   uint32_t DrawItem::*bucketOf, std::size_t firstInstance);
  GLsizei JoinTiles(const std::vector<DrawItem*>& items, std::size_t start, std::size_t finish,
                    uint32_t DrawItem::*bucketOf, std::size_t& end) const;
  void SetLitUniforms(const GlProgram& lit, const View& view, const Sun& sun, const Shadows* shadow,
                      const SkyMaterial& sky);
  static void SetNightUniforms(const GlProgram& lit, const NightLights& lights);
  // False when the casters, the light frames and the map size match the last pass.
  bool ShadowMapStale(const Shadows& shadows) const;
  void RememberShadowMap(const Shadows& shadows);
  void ShadowPass(const Shadows& shadows);
  void MainPass(const View& view, const Sun& sun, const Shadows* shadow, const NightLights& lights,
                const RenderSettings& settings);
  void SkyPass(const View& view, const Sun& sun, const SkyMaterial& sky);
  void TranslucentPass(const View& view, const Sun& sun, const SkyMaterial& sky, std::size_t first);
  // Tyre marks and dust (renderer_effects.cpp), after the opaque picture and the sky.
  bool InitEffects(std::string& error);
  void DeleteEffects();
  void EffectsPass(const View& view, const Sun& sun, const SkyMaterial& sky);
  void DrawTyreMarks(const View& view, const SkyMaterial& sky);
  void DrawPuffs(const View& view, const Sun& sun, const SkyMaterial& sky);
  Vec2 FogRange(const View& view, const SkyMaterial& sky) const;
  // The colour of the light the sky sheds on an upward face.
  static Vec3 SkyLight(const SkyMaterial& sky);
  const QualityLevel& StepQuality(const RenderSettings& settings);
  bool PrepareTarget(const QualityLevel& quality, const GlFramebuffer& output, GLuint& fbo,
                     int& width, int& height);
  void Resolve(const QualityLevel& quality, GLuint sceneFbo, int width, int height,
               const GlFramebuffer& output);

  // No shadows, one shadow tap, four taps; then the same three with the night lights.
  std::array<GlProgram, 6> lit_;
  GlProgram depth_, sky_;
  // One scene target per sample count, kept: a buffer freed and taken again costs its first
  // draw the memory's first touch, which made a switch of levels stutter.
  std::array<GlFramebuffer, 3> sceneTargets_;  // no multisampling, 2, 4 samples and more
  GlFramebuffer resolveTarget_;
  QualityLevel inForce_{};
  bool qualityKnown_ = false;
  GlShadowMap shadowMap_;
  GlTextureArray detail_;
  GpuMesh skyGrid_{MeshShape::Plane, 0, false};
  GLuint instanceBuffer_ = 0;
  std::size_t instanceCapacity_ = 0;
  std::vector<GpuMesh> meshes_;
  std::vector<uint32_t> shapeMeshes_;  // the entries of meshes_ that are unit shapes
  std::vector<FieldTiles> fieldMeshes_;
  std::vector<DrawItem> items_;
  std::vector<DrawItem*> visible_, casters_, nearCasters_;
  std::vector<const Light*> pointLights_;
  std::vector<const Particles*> particles_;
  std::vector<const TyreMarks*> tyreMarks_;
  GlProgram markProgram_, puffProgram_;
  GLuint markVao_ = 0, markBuffer_ = 0, markIndices_ = 0;
  std::size_t markCapacity_ = 0;  // segments the buffers hold
  GLuint puffVao_ = 0, puffCorners_ = 0, puffBuffer_ = 0;
  std::size_t puffCapacity_ = 0;
  std::vector<float> markVertices_, puffInstances_;  // reused each frame
  const Light* spotLight_ = nullptr;
  struct LampDistance {
    float distance;
    const Light* light;
  };
  std::vector<LampDistance> lampOrder_;
  struct Footprint {
    float x, y, radius;  // a caster's bounding sphere seen along the light
  };
  std::vector<Footprint> shadowFootprints_;
  std::vector<Instance> upload_;
  std::vector<CasterKey> mapCasters_;  // as drawn into the shadow map, far cascade first
  Mat4 mapLightMatrix_[2];
  ShadowLayout mapLayout_;  // as last drawn; zero: the map holds nothing valid
  RenderStats stats_;
};

}  // namespace bg
