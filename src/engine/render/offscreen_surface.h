// A GL 3.3 core context on Mesa's surfaceless EGL platform: no display, no window, no GPU
// needed. Frames go to framebuffer objects only.
#pragma once

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

namespace bg {

class OffscreenSurface {
 public:
  // Null with a one-line `error` when EGL, the surfaceless platform or GL 3.3 core is missing.
  static std::unique_ptr<OffscreenSurface> Open(std::string& error);
  OffscreenSurface(const OffscreenSurface&) = delete;
  OffscreenSurface& operator=(const OffscreenSurface&) = delete;
  ~OffscreenSurface();

  void MakeCurrent();
  // Ends a frame as a swap ends a window's: the commands go to the driver, and the frame before
  // this one must be finished. Without it nothing retires queued frames, and a renderer faster
  // than the rasterizer piles them up in the driver's memory without bound.
  void EndFrame();

 private:
  OffscreenSurface() = default;
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  bool initialized_ = false;
  GLsync lastFrame_ = nullptr;
};

}  // namespace bg
