// The application's one entry into windowing and rendering: an SDL2 window with OpenGL 3.3 or a
// headless EGL context, the renderer, Dear ImGui and screenshots. Events are read by the input
// side's SdlEventPump, which sees the window through EventWindow.
//
// A frame, in this order:
//   input.BeginFrame();                        // the app's job, before pumping
//   pump.Pump();                               // windowed: SDL events into the input state
//   frontend->BeginUiFrame();                  // optional: lets OnGui code call ImGui
//   engine.Tick(dt);
//   frontend->Render(engine, device);          // scene, then the UI callback, then the overlay
//   frontend->SaveScreenshot(...);             // optional, of the frame just rendered
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/input/event_window.h"
#include "engine/render/dev_overlay.h"
#include "engine/render/gl_objects.h"
#include "engine/render/notice_bar.h"
#include "engine/render/renderer.h"
#include "platform/math.h"

struct ImGuiContext;
struct ImFontAtlas;

namespace bg {

class Engine;
class Device;
class WindowSurface;
class OffscreenSurface;

struct FrontendOptions {
  std::string title = "Bicycle";
  int width = 1280;  // window size in screen points
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
};

class Frontend final : public EventWindow {
 public:
  // A window; null with a one-line `error` when there is no display or no GL 3.3 core.
  static std::unique_ptr<Frontend> CreateWindow(const FrontendOptions& options, std::string& error);
  // Headless: never touches a display. Null with `error` when EGL cannot give a context.
  static std::unique_ptr<Frontend> CreateOffscreen(int width, int height, std::string& error);
  Frontend(const Frontend&) = delete;
  Frontend& operator=(const Frontend&) = delete;
  ~Frontend() override;

  bool touchDevicePresent() const;
  // EventWindow: Dear ImGui sees every event; window points become frame pixels.
  void SawEvent(const SDL_Event& e) override;
  bool uiWantsMouse() const override;
  Vec2 PointToPixels(Vec2 point) const override;
  Vec2 pixelSize() const override;

  // Opens the ImGui frame early so that code running in engine.Tick may use ImGui. Render opens
  // it itself when this was not called.
  void BeginUiFrame();
  // Draws the scene's active camera view, then `uiCallback` and the overlay through ImGui, and
  // presents it (windowed).
  void Render(Engine& engine, const Device& device);
  // Drawn inside the ImGui frame after the scene (the interface toolkit draws here).
  void setUiCallback(std::function<void()> draw) { uiCallback_ = std::move(draw); }
  // Called before each ImGui frame with ImGui's font atlas; returning true (it rebuilt the atlas)
  // uploads the atlas texture again.
  void setFontAtlasBuilder(std::function<bool(ImFontAtlas&)> build) {
    fontBuilder_ = std::move(build);
  }
  // PNG of the last rendered frame at pixel size. False with a one-line `error` when nothing was
  // rendered yet or the file cannot be written.
  bool SaveScreenshot(const std::string& path, std::string& error);

  bool windowed() const { return window_ != nullptr; }
  // Size of the rendered frame in pixels (what Device::screenWidth/Height report).
  int pixelWidth() const;
  int pixelHeight() const;
  // Window: its size in points; headless: the frame size in pixels. Ignores sizes below 1.
  void Resize(int width, int height);
  void SetFullscreen(bool on);
  bool fullscreen() const;
  void SetVsync(bool on);
  bool vsync() const;
  // The window's size in screen points (0 x 0 headless).
  void WindowSize(int& width, int& height) const;

  DevOverlay& overlay() { return overlay_; }
  // Drawn above the interface, below the overlay.
  NoticeBar& notice() { return notice_; }
  // Add to the engine's hooks (and remove before destroying the frontend) to show physics steps.
  StepCounter& stepCounter() { return stepCounter_; }
  const RenderStats& stats() const { return renderer_.stats(); }
  const QualityLevel& qualityInForce() const { return renderer_.qualityInForce(); }

 private:
  Frontend() = default;
  bool InitGraphics(std::string& error);
  void EnsureFrameSize();
  // Draws the first scene once at every quality level, shadowed and not, into a few pixels.
  void PrimeQualityLevels(const Scene& scene, const RenderSettings& settings);
  Vec2 WindowPointToPixels(float x, float y) const;

  std::unique_ptr<WindowSurface> window_;
  std::unique_ptr<OffscreenSurface> offscreen_;
  ImGuiContext* imgui_ = nullptr;
  bool imguiPlatform_ = false, imguiRenderer_ = false;
  Renderer renderer_;
  GlFramebuffer frame_;
  int headlessWidth_ = 0, headlessHeight_ = 0;
  bool hasFrame_ = false;
  bool primed_ = false;
  bool uiFrameOpen_ = false;
  bool uiFramesBegun_ = false;
  std::function<void()> uiCallback_;
  std::function<bool(ImFontAtlas&)> fontBuilder_;
  DevOverlay overlay_;
  NoticeBar notice_;
  StepCounter stepCounter_;
  uint64_t lastFrameTicks_ = 0;
  float frameSeconds_ = 0;
};

}  // namespace bg
