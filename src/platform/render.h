// Components the renderer draws: cameras, meshes with a material, and the directional sun light.
// The renderer reads world transforms as they are (physics writes interpolated poses), so these
// components hold only what to draw, never where.
#pragma once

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

// Registers Camera, MeshRenderer and Light, and the assets "Material" and "SkyMaterial".
void RegisterRenderTypes(ComponentRegistry& components, AssetRegistry& assets);

}  // namespace bg
