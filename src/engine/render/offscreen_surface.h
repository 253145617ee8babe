// A GL 3.3 core context on Mesa's surfaceless EGL platform: no display, no window, no GPU
// needed. Frames go to framebuffer objects only.
#pragma once

#include <epoxy/egl.h>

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

 private:
  OffscreenSurface() = default;
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  bool initialized_ = false;
};

}  // namespace bg
