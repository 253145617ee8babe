// A real engine, the desktop device and a headless frontend, plus a small known scene: a grey
// ground, a red box in the middle of the view, a floating blue box that shadows the ground behind
// it, a camera and a sun.
#pragma once

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_internals.h"
#include "engine/device/desktop_device.h"
#include "engine/render/frontend.h"
#include "engine/render/mat4.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace bg::test {

struct Rgb {
  int r = 0, g = 0, b = 0;
  int Sum() const { return r + g + b; }
};

// A decoded PNG.
struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  Rgb At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
  static Image Load(const std::string& path) {
    Image image;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (data) {
      image.rgba.assign(data, data + static_cast<std::size_t>(image.width) *
                                         static_cast<std::size_t>(image.height) * 4);
      stbi_image_free(data);
    }
    return image;
  }
};

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 180;
inline constexpr Vec3 kCameraPosition{0, 6, -10};
inline constexpr Vec3 kShadowedGround{2.5f, 0, 3};  // in the floating box's shadow

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("bg_render_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    DesktopDevice::Options options;
    options.headless = true;
    options.logToStderr = false;
    device_ = std::make_unique<DesktopDevice>(folder_.string(), options);
    std::string error;
    frontend_ = Frontend::CreateOffscreen(kWidth, kHeight, error);
    ASSERT_TRUE(frontend_) << error;
    EngineInternals::Of(engine_).NewEmptyScene("RenderTest");
  }
  void TearDown() override {
    frontend_.reset();
    device_.reset();
    if (!std::getenv("BG_KEEP_SHOTS")) std::filesystem::remove_all(folder_);
  }

  Material* NewMaterial(const char* name, Color color, Color emission = {0, 0, 0, 1}) {
    auto m = std::make_unique<Material>();
    m->setName(name);
    m->color = color;
    m->emission = emission;
    Material* raw = m.get();
    engine_.scene().AddAsset(std::move(m));
    return raw;
  }

  MeshRenderer* AddMesh(const char* name, MeshShape shape, Vec3 position, Material* material) {
    Object* o = engine_.scene().CreateObject(name);
    o->setPosition(position);
    auto* mesh = o->AddComponent<MeshRenderer>();
    mesh->mesh = shape;
    mesh->material = material;
    return mesh;
  }

  void BuildKnownScene() {
    Scene& scene = engine_.scene();
    MeshRenderer* ground =
        AddMesh("Ground", MeshShape::Plane, {0, 0, 0}, NewMaterial("Grey", {0.6f, 0.6f, 0.6f, 1}));
    ground->size = {40, 1, 40};
    red_ =
        AddMesh("RedBox", MeshShape::Box, {0, 0.5f, 0}, NewMaterial("Red", {0.9f, 0.1f, 0.1f, 1}));
    floating_ = AddMesh("FloatingBox", MeshShape::Box, {1.5f, 2, 2},
                        NewMaterial("Blue", {0.1f, 0.2f, 0.9f, 1}));
    Object* camera = scene.CreateObject("Camera");
    camera->SetPositionAndRotation(kCameraPosition,
                                   Quat::LookRotation(Vec3{0, 0.5f, 0} - kCameraPosition));
    camera_ = camera->AddComponent<Camera>();
    Object* sun = scene.CreateObject("Sun");
    // Shines down and away from the camera: a shadow lands 0.5 m along x and z per metre of
    // height, so the floating box's falls on kShadowedGround.
    sun->setRotation(Quat::LookRotation(Vec3{1, -2, 1}));
    light_ = sun->AddComponent<Light>();
  }

  // Pixel of a world point in the known scene's camera view (top-left origin).
  static void ScreenOf(Vec3 world, int& x, int& y) {
    const Quat rotation = Quat::LookRotation(Vec3{0, 0.5f, 0} - kCameraPosition);
    const Mat4 vp = PerspectiveMatrix(60, static_cast<float>(kWidth) / kHeight, 0.3f, 1000) *
                    ViewMatrix(kCameraPosition, rotation);
    const Vec4 clip = vp * Vec4{world.x, world.y, world.z, 1};
    x = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kWidth);
    y = static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * kHeight);
  }

  // Renders a frame and returns its screenshot.
  Image Shoot(const char* name = "shot.png") {
    frontend_->Render(engine_, *device_);
    const std::string path = (folder_ / name).string();
    std::string error;
    EXPECT_TRUE(frontend_->SaveScreenshot(path, error)) << error;
    return Image::Load(path);
  }

  std::filesystem::path folder_;
  std::unique_ptr<DesktopDevice> device_;
  std::unique_ptr<Frontend> frontend_;
  Engine engine_;
  MeshRenderer* red_ = nullptr;
  MeshRenderer* floating_ = nullptr;
  Camera* camera_ = nullptr;
  Light* light_ = nullptr;
};

}  // namespace bg::test
