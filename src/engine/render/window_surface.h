// An SDL2 window with an OpenGL 3.3 core context.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

namespace bg {

struct FrontendOptions;
class GlFramebuffer;

class WindowSurface {
 public:
  // Null with a one-line `error` when there is no display or no GL 3.3 core.
  static std::unique_ptr<WindowSurface> Open(const FrontendOptions& options, std::string& error);
  WindowSurface(const WindowSurface&) = delete;
  WindowSurface& operator=(const WindowSurface&) = delete;
  ~WindowSurface();

  void MakeCurrent();
  // Copies the finished frame to the window and swaps.
  void Present(const GlFramebuffer& frame);
  void DrawableSize(int& width, int& height) const;
  // Window size in screen points (differs from the drawable on high-DPI screens).
  void PointSize(int& width, int& height) const;
  void SetSize(int width, int height);
  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  // Vertical sync: adaptive where the driver has it, plain otherwise.
  void SetVsync(bool on);
  bool vsync() const { return vsync_; }
  SDL_Window* window() const { return window_; }
  SDL_GLContext context() const { return context_; }

 private:
  WindowSurface() = default;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool fullscreen_ = false;
  bool vsync_ = false;
  bool sdlStarted_ = false;
};

}  // namespace bg
