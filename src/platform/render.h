// Components the renderer draws: cameras, meshes with a material, lights, dust and tyre marks.
// The renderer reads world transforms as they are (physics writes interpolated poses), so these
// components hold only what to draw, never where.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/height_field.h"
#include "platform/math.h"

namespace bg {

enum class CameraClear { Sky = 0, SolidColor = 1 };
BG_ENUM_NAMES(CameraClear, Sky, SolidColor);
enum class MeshShape { Box = 0, Sphere, Cylinder, Capsule, Cone, Torus, Plane, HeightField };
BG_ENUM_NAMES(MeshShape, Box, Sphere, Cylinder, Capsule, Cone, Torus, Plane, HeightField);

// A view into the scene; it looks along its object's forward (+z) with +y up. Of the enabled
// cameras of the scene (an inactive object's camera is disabled), the one with the highest depth
// draws; of equal depths, the one enabled first.
class Camera : public Component {
 public:
  ~Camera() override;

  float fieldOfView = 60;  // vertical, degrees (1..179)
  float nearClip = 0.3f;   // metres, > 0
  float farClip = 1000;    // metres; the quality level's draw distance may cut it shorter
  float depth = 0;         // higher draws over lower
  CameraClear clear = CameraClear::Sky;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};  // used when clear is SolidColor
  // Added to the view after its object's pose, which they leave alone (a shake, a lag): whatever
  // places the camera keeps reading the pose it set. Metres in the camera's own axes, and
  // degrees of pitch (x), yaw (y) and roll (z) after its rotation.
  Vec3 viewOffset;
  Vec3 viewTilt;

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(Fields<Camera>& f) {
    f("fieldOfView", &Camera::fieldOfView).Above(0).Below(180);
    f("near", &Camera::nearClip).Above(0)("far", &Camera::farClip).Above(0);
    f("depth", &Camera::depth);
    f("clear", &Camera::clear)("backgroundColor", &Camera::backgroundColor);
    f("viewOffset", &Camera::viewOffset)("viewTilt", &Camera::viewTilt);
  }
};

// A procedural primitive centred on its object (a plane lies in the object's x-z plane, facing
// +y; cylinder, capsule and cone run along y, the cone's tip at +height/2; a torus rings the y
// axis; a height field is the surface of its asset, in the object's local metres). The object's
// scale multiplies the shape's size.
class MeshRenderer : public Component {
 public:
  MeshShape mesh = MeshShape::Box;
  Vec3 size = Vec3::One();   // box edges; plane uses x and z
  float radius = 0.5f;       // sphere, cylinder, capsule, cone base; torus ring (centre of tube)
  float height = 1;          // cylinder, cone, capsule (end to end, caps included)
  float tubeRadius = 0.15f;  // torus tube
  Material* material = nullptr;        // null draws a neutral grey
  HeightField* heightField = nullptr;  // the HeightField shape's surface
  int subdivide =
      1;  // HeightField: drawn cells split this many times a side along a smooth surface
  // A plane casts only when the sun is behind it. Large ground boxes should turn this off:
  // nothing below them needs their shadow, and they fill the whole shadow map.
  bool castShadows = true;

  static void Describe(Fields<MeshRenderer>& f) {
    f("mesh", &MeshRenderer::mesh)("size", &MeshRenderer::size).Min(0);
    f("radius", &MeshRenderer::radius).Min(0)("height", &MeshRenderer::height).Min(0);
    f("tubeRadius", &MeshRenderer::tubeRadius).Min(0);
    f("material", &MeshRenderer::material)("castShadows", &MeshRenderer::castShadows);
    f("heightField", &MeshRenderer::heightField)("subdivide", &MeshRenderer::subdivide).Range(1, 4);
  }
  static bool Validate(const MeshRenderer& r, std::string& where, std::string& error) {
    if (r.mesh != MeshShape::HeightField || r.heightField) return true;
    where = "/heightField";
    error = "the HeightField mesh needs a HeightField asset";
    return false;
  }
};

enum class LightType { Directional = 0, Point, Spot };
BG_ENUM_NAMES(LightType, Directional, Point, Spot);

// A light. The directional sun (the first enabled one) shines along its object's forward (+z);
// its colour is multiplied by Device::sunColor() and its shadow mode limited by
// Device::shadowMode() (the global setting wins when it asks for less). A dim or low sun (the
// clock's night colour) casts no shadow. Point and spot lights (lamps, a headlight) light what
// lies within `range` without shadows; a spot shines along its forward within `spotAngle`.
class Light : public Component {
 public:
  LightType kind = LightType::Directional;
  Color color{1, 1, 1, 1};
  float intensity = 1;  // multiplies the colour; 0 leaves only the sky's ambient light
  ShadowMode shadows = ShadowMode::Soft;
  float range = 10;      // metres, point and spot
  float spotAngle = 50;  // degrees across the cone, spot

  static void Describe(Fields<Light>& f) {
    f("kind", &Light::kind)("color", &Light::color)("intensity", &Light::intensity).Min(0);
    f("shadows", &Light::shadows)("range", &Light::range).Above(0);
    f("spotAngle", &Light::spotAngle).Above(0).Below(180);
  }
};

// Short-lived soft puffs (dust, spray): camera-facing discs that drift, grow and fade, lit by the
// sky and the sun. A fixed number live at once (emitting past it replaces the oldest), so a
// steady frame allocates nothing.
class Particles : public Component {
 public:
  int capacity = 96;
  float gravity = -0.6f;  // m/s^2 along y: dust settles slowly
  float drag = 2.5f;      // 1/s: velocity lost per second, in part
  float growth = 0.8f;    // m/s the puffs grow by

  struct Puff {
    Vec3 position, velocity;
    float size = 0, age = 0, life = 0;  // m across; s
    Color color;
    float floor = 0;  // the height it was emitted at: it stays above, so the ground never cuts it
  };

  void Emit(Vec3 position, Vec3 velocity, float size, float life, Color color);
  // The live puffs; the renderer draws them with their alpha fading over their life.
  const std::vector<Puff>& puffs() const { return puffs_; }
  int live() const { return static_cast<int>(puffs_.size()); }

  void OnCreate() override;
  void OnFrame() override;

  static void Describe(Fields<Particles>& f) {
    f("capacity", &Particles::capacity).Range(1, 4096)("gravity", &Particles::gravity);
    f("drag", &Particles::drag).Min(0)("growth", &Particles::growth).Min(0);
  }

 private:
  std::vector<Puff> puffs_;
};

// Tyre marks: dark strips laid on the ground behind skidding wheels. A track's strip continues
// while marks keep coming and ends when lifted; the segments are a fixed ring, the oldest reused,
// and each fades out after a while.
class TyreMarks : public Component {
 public:
  int capacity = 512;   // segments
  float lifetime = 25;  // s a mark stays, its last fifth fading
  static constexpr int kTracks = 4;

  struct Segment {
    Vec3 from, to, normal;
    float width = 0;
    float strengthFrom = 0, strengthTo = 0;  // 0..1 how dark
    float laidAt = 0;                        // game time, s
  };

  // Continues `track` (0..kTracks-1) to `point` on the ground: a segment from its last point.
  // Points closer than a few centimetres to the last one are skipped.
  void Mark(int track, Vec3 point, Vec3 normal, float width, float strength);
  // Ends the track's strip: its next mark starts a new one.
  void Lift(int track);
  // The ring of segments, laid in order from `oldest()`; `revision` counts the changes.
  const std::vector<Segment>& segments() const { return segments_; }
  std::size_t oldest() const { return next_ % std::max<std::size_t>(segments_.size(), 1); }
  uint64_t revision() const { return revision_; }

  void OnCreate() override;

  static void Describe(Fields<TyreMarks>& f) {
    f("capacity", &TyreMarks::capacity).Range(1, 65536)("lifetime", &TyreMarks::lifetime).Above(0);
  }

 private:
  struct Track {
    bool down = false;
    Vec3 last;
    float strength = 0;
  };
  std::vector<Segment> segments_;
  std::size_t next_ = 0;  // where the next segment goes once the ring is full
  Track tracks_[kTracks];
  uint64_t revision_ = 0;
};

// Registers Camera, MeshRenderer and Light, and the assets "Material" and "SkyMaterial".
void RegisterRenderTypes(ComponentRegistry& components, AssetRegistry& assets);

}  // namespace bg
