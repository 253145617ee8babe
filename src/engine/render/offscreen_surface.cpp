/*
 * Brings up a windowless OpenGL context through EGL and paces the frames drawn with it. Open works
 * step by step on a half-built object; when a step fails, the destructor undoes just what the
 * members record as done. The count of initialized surfaces is a plain int, so opening and closing
 * must not overlap across threads.
 */
#include "engine/render/offscreen_surface.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>

namespace bg {
namespace {

// The surfaceless display is one per process; eglTerminate would pull it from under every other
// offscreen context, so the last one to close terminates it.
int openSurfaces = 0;

bool HasClientExtension(const char* name) {
  const char* list = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  return list && std::strstr(list, name) != nullptr;
}

// Call it straight after the failing call: eglGetError reports the latest EGL call and resets the
// code.
std::string EglError(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  return std::string("offscreen rendering: ") + what + " failed (EGL error " + code + ")";
}

}  // namespace

std::unique_ptr<OffscreenSurface> OffscreenSurface::Open(std::string& error) {
  std::unique_ptr<OffscreenSurface> s(new OffscreenSurface());
  if (!HasClientExtension("EGL_MESA_platform_surfaceless")) {
    error = "offscreen rendering: EGL has no surfaceless platform (Mesa's EGL is needed)";
    return nullptr;
  }
  s->display_ =
      eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (s->display_ == EGL_NO_DISPLAY) {
    error = EglError("eglGetPlatformDisplay");
    return nullptr;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(s->display_, &major, &minor)) {
    error = EglError("eglInitialize");
    return nullptr;
  }
  // Set together with the count, so the destructor's decrement always has a matching increment.
  s->initialized_ = true;
  ++openSurfaces;
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error = EglError("eglBindAPI(OpenGL)");
    return nullptr;
  }
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                               3,
                               EGL_CONTEXT_MINOR_VERSION,
                               3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_NONE};
  s->context_ = eglCreateContext(s->display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (s->context_ == EGL_NO_CONTEXT) {
    error = EglError("creating an OpenGL 3.3 core context");
    return nullptr;
  }
  if (!eglMakeCurrent(s->display_, EGL_NO_SURFACE, EGL_NO_SURFACE, s->context_)) {
    error = EglError("eglMakeCurrent without a surface");
    return nullptr;
  }
  // Needs the context made current above; epoxy encodes the version as 10 * major + minor, so 3.3
  // is 33.
  if (epoxy_gl_version() < 33) {
    error = "offscreen rendering: OpenGL 3.3 core is not available";
    return nullptr;
  }
  return s;
}

OffscreenSurface::~OffscreenSurface() {
  if (context_ != EGL_NO_CONTEXT) {
    // Another context may be current here, and the fence must be deleted in its own.
    MakeCurrent();
    if (lastFrame_) glDeleteSync(lastFrame_);
    // EGL defers destroying a context while it is current, so it is released first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }
  // A display that never initialized leaves the count alone. With two open, the first close takes
  // it from 2 to 1 and the second to 0, which terminates.
  if (initialized_ && --openSurfaces == 0) eglTerminate(display_);
}

void OffscreenSurface::MakeCurrent() {
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
}

void OffscreenSurface::EndFrame() {
  // One frame in flight, as a double-buffered window keeps: the next frame is built while this
  // one rasterizes, and waiting on the previous frame's fence bounds what the driver holds.
  GLsync frame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  // The first frame has no predecessor; after that, frame N blocks until N - 1 is finished,
  // without a timeout.
  if (lastFrame_) {
    glClientWaitSync(lastFrame_, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    glDeleteSync(lastFrame_);
  }
  lastFrame_ = frame;
}

}  // namespace bg
