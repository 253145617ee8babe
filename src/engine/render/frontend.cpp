#include "engine/render/frontend.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/device/atomic_output_file.h"
#include "engine/device/one_line.h"
#include "engine/render/offscreen_surface.h"
#include "engine/render/png_writer.h"
#include "engine/render/window_surface.h"
#include "platform/device.h"
#include "platform/engine.h"

namespace bg {

std::unique_ptr<Frontend> Frontend::CreateWindow(const FrontendOptions& options,
                                                 std::string& error) {
  std::unique_ptr<Frontend> f(new Frontend());
  f->window_ = WindowSurface::Open(options, error);
  if (!f->window_) return nullptr;
  if (!f->InitGraphics(error)) return nullptr;
  f->imguiPlatform_ = ImGui_ImplSDL2_InitForOpenGL(f->window_->window(), f->window_->context());
  return f;
}

std::unique_ptr<Frontend> Frontend::CreateOffscreen(int width, int height, std::string& error) {
  if (width < 1 || height < 1) {
    error = "offscreen rendering: size " + std::to_string(width) + "x" + std::to_string(height) +
            " is not positive";
    return nullptr;
  }
  std::unique_ptr<Frontend> f(new Frontend());
  f->offscreen_ = OffscreenSurface::Open(error);
  if (!f->offscreen_) return nullptr;
  f->headlessWidth_ = width;
  f->headlessHeight_ = height;
  if (!f->InitGraphics(error)) return nullptr;
  return f;
}

bool Frontend::InitGraphics(std::string& error) {
  if (!renderer_.Init(error)) return false;
  imgui_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the player's working folder
  io.LogFilename = nullptr;
  imguiRenderer_ = ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!imguiRenderer_) {
    error = "Dear ImGui: the OpenGL 3 backend did not start";
    return false;
  }
  EnsureFrameSize();
  if (!frame_.id()) {
    error = "cannot create a " + std::to_string(pixelWidth()) + "x" +
            std::to_string(pixelHeight()) + " framebuffer";
    return false;
  }
  return true;
}

Frontend::~Frontend() {
  if (window_) window_->MakeCurrent();
  if (offscreen_) offscreen_->MakeCurrent();
  if (imgui_) {
    ImGui::SetCurrentContext(imgui_);
    if (uiFrameOpen_) ImGui::EndFrame();
    if (imguiRenderer_) ImGui_ImplOpenGL3_Shutdown();
    if (imguiPlatform_) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(imgui_);
  }
}

int Frontend::pixelWidth() const {
  int w = headlessWidth_, h = 0;
  if (window_) window_->DrawableSize(w, h);
  return std::max(w, 1);
}

int Frontend::pixelHeight() const {
  int w = 0, h = headlessHeight_;
  if (window_) window_->DrawableSize(w, h);
  return std::max(h, 1);
}

void Frontend::Resize(int width, int height) {
  if (width < 1 || height < 1) return;
  if (window_) {
    window_->SetSize(width, height);
  } else {
    headlessWidth_ = width;
    headlessHeight_ = height;
  }
}

void Frontend::SetFullscreen(bool on) {
  if (window_) window_->SetFullscreen(on);
}

bool Frontend::fullscreen() const {
  return window_ && window_->fullscreen();
}

void Frontend::SetVsync(bool on) {
  if (window_) window_->SetVsync(on);
}

bool Frontend::vsync() const {
  return window_ && window_->vsync();
}

void Frontend::WindowSize(int& width, int& height) const {
  width = height = 0;
  if (window_) window_->PointSize(width, height);
}

bool Frontend::touchDevicePresent() const {
  return window_ && SDL_GetNumTouchDevices() > 0;
}

void Frontend::EnsureFrameSize() {
  frame_.Ensure(pixelWidth(), pixelHeight(), 0);
}

Vec2 Frontend::WindowPointToPixels(float x, float y) const {
  int pw = 1, ph = 1;
  window_->PointSize(pw, ph);
  return {x * static_cast<float>(pixelWidth()) / static_cast<float>(std::max(pw, 1)),
          y * static_cast<float>(pixelHeight()) / static_cast<float>(std::max(ph, 1))};
}

// ---- events (EventWindow) ----

void Frontend::SawEvent(const SDL_Event& e) {
  if (!imguiPlatform_) return;
  ImGui::SetCurrentContext(imgui_);
  ImGui_ImplSDL2_ProcessEvent(&e);
}

bool Frontend::uiWantsMouse() const {
  ImGui::SetCurrentContext(imgui_);
  return ImGui::GetIO().WantCaptureMouse;
}

Vec2 Frontend::PointToPixels(Vec2 point) const {
  return window_ ? WindowPointToPixels(point.x, point.y) : point;
}

Vec2 Frontend::pixelSize() const {
  return {static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight())};
}

// ---- frames ----

void Frontend::BeginUiFrame() {
  if (uiFrameOpen_) return;
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  // The backend makes its texture in its first NewFrame; a rebuilt atlas replaces it after that.
  if (fontBuilder_ && fontBuilder_(*io.Fonts) && uiFramesBegun_) {
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
  }
  ImGui_ImplOpenGL3_NewFrame();
  if (window_) {
    ImGui_ImplSDL2_NewFrame();
    // The toolkit, the pointer events and Device::screenWidth all use pixels, so ImGui does too.
    const Vec2 mouse = WindowPointToPixels(io.MousePos.x, io.MousePos.y);
    if (io.MousePos.x > -FLT_MAX) io.MousePos = ImVec2(mouse.x, mouse.y);
  } else {
    io.DeltaTime = 1.0f / 60.0f;  // headless runs are deterministic; ImGui must not read a clock
  }
  io.DisplaySize = ImVec2(static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight()));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  ImGui::NewFrame();
  uiFrameOpen_ = true;
  uiFramesBegun_ = true;
}

// Software GL builds the machine code of a program for each state it is drawn with (shadow
// taps, multisampling) the first time it meets it, in tens of milliseconds, and a buffer's
// memory costs its first draw the first touch: the first frame at the highest quality level
// took four or five times a steady one. Here both happen once, before the first frame is shown:
// every kind of level in a few pixels, and the highest at the frame's size, whose multisampled
// buffers the renderer keeps (30 MB at 1280x720).
void Frontend::PrimeQualityLevels(const Scene& scene, const RenderSettings& settings) {
  constexpr float kPrimingReach = 8;  // m: the ground and whatever stands near the camera
  primed_ = true;
  GlFramebuffer tiny;
  if (!tiny.Ensure(32, 18, 0)) return;
  RenderSettings primed = settings;
  primed.qualityAtOnce = true;
  primed.reach = kPrimingReach;
  for (const ShadowMode shadows : {ShadowMode::Soft, ShadowMode::Hard, ShadowMode::None}) {
    primed.shadowMode = shadows;
    // One level of each kind: scaled down, plain, and each multisampling.
    for (const int level : {0, 3, 4, 5}) {
      primed.qualityLevel = level;
      const bool full = shadows == ShadowMode::Soft && level == kQualityLevels - 1;
      renderer_.Draw(&scene, primed, full ? frame_ : tiny);
    }
  }
}

void Frontend::Render(Engine& engine, const Device& device) {
  if (window_) window_->MakeCurrent();
  if (offscreen_) offscreen_->MakeCurrent();
  const uint64_t now = SDL_GetPerformanceCounter();
  if (lastFrameTicks_) {
    frameSeconds_ = static_cast<float>(static_cast<double>(now - lastFrameTicks_) /
                                       static_cast<double>(SDL_GetPerformanceFrequency()));
  }
  lastFrameTicks_ = now;

  EnsureFrameSize();
  RenderSettings settings{device.sunColor(), device.shadowMode(), device.sky(),
                          device.qualityLevel()};
  // After the priming the first frame takes its own level whole, and draws its shadow map
  // afresh: the last frames primed were unshadowed.
  settings.qualityAtOnce = !primed_ && engine.hasScene();
  if (settings.qualityAtOnce) PrimeQualityLevels(engine.scene(), settings);
  renderer_.Draw(engine.hasScene() ? &engine.scene() : nullptr, settings, frame_);

  BeginUiFrame();
  if (uiCallback_) uiCallback_();
  notice_.Draw();
  overlay_.Draw(frameSeconds_, stepCounter_.stepsLastFrame(), renderer_.stats(), settings);
  ImGui::Render();
  uiFrameOpen_ = false;
  glBindFramebuffer(GL_FRAMEBUFFER, frame_.id());
  glViewport(0, 0, frame_.width(), frame_.height());
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  hasFrame_ = true;
  if (window_) window_->Present(frame_);
  if (offscreen_) offscreen_->EndFrame();
}

bool Frontend::SaveScreenshot(const std::string& path, std::string& error) {
  if (!hasFrame_) {
    error = "screenshot " + path + ": no frame has been rendered yet";
    return false;
  }
  if (window_) window_->MakeCurrent();
  if (offscreen_) offscreen_->MakeCurrent();
  const int w = frame_.width(), h = frame_.height();
  const std::size_t stride = static_cast<std::size_t>(w) * 4;
  std::vector<unsigned char> pixels(stride * static_cast<std::size_t>(h));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.id());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // Encoded in memory and written through AtomicOutputFile: every write is checked and a kill
  // never leaves a torn image in place of an earlier one.
  std::string png;
  if (!EncodeFramePng(pixels.data(), w, h, png)) {
    error = "screenshot " + OneLine(path) + ": could not encode the image";
    return false;
  }
  if (!AtomicOutputFile::WriteWhole(path, png, error)) {
    error = "screenshot " + error;
    return false;
  }
  return true;
}

}  // namespace bg
