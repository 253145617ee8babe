/*
 * Opens the window and its context in stages and presents finished frames in it. Open fills a
 * WindowSurface step by step; if a stage fails it sets the error and returns null, and the
 * destructor undoes just the stages that were reached. After that the caller draws into a
 * GlFramebuffer and passes it to Present, which expects this context to be current already.
 */
#include "engine/render/window_surface.h"

#include <epoxy/gl.h>

#include "engine/render/frontend.h"
#include "engine/render/gl_objects.h"

namespace bg {
namespace {
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
}

std::unique_ptr<WindowSurface> WindowSurface::Open(const FrontendOptions& options,
                                                   std::string& error) {
  // Checked before SDL starts, so the error can name the variables. An empty driver variable
  // counts as unset.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (!(asked && *asked) && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
    error = "no display found to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)";
    return nullptr;
  }
  // The constructor is private, which rules out make_unique.
  std::unique_ptr<WindowSurface> s(new WindowSurface());
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  // Set only after success, so that the destructor does not shut down subsystems that never
  // started.
  s->sdlStarted_ = true;
  // Without a display SDL falls back to drivers that draw nowhere; a window nobody can see is a
  // missing display, unless the user asked for such a driver by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
      !(asked && *asked)) {
    error = "no display found to open a window on";
    return nullptr;
  }
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Frames are drawn into our own framebuffer and copied in, so the window needs no depth.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // The desktop variant keeps the current screen mode; the requested width and height do not
  // change it.
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  s->fullscreen_ = options.fullscreen;
  s->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (!s->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  s->context_ = SDL_GL_CreateContext(s->window_);
  if (!s->context_) {
    error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  // Epoxy reports major * 10 + minor, so 33 means 3.3. The query needs a current context, which
  // SDL_GL_CreateContext has just provided.
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 core is not available (the driver offers " +
            std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + ")";
    return nullptr;
  }
  s->SetVsync(options.vsync);
  return s;
}

WindowSurface::~WindowSurface() {
  // Reverse order of creation: the context goes before its window, and the video subsystem last.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_QuitSubSystem(kSubsystems);
}

void WindowSurface::MakeCurrent() {
  SDL_GL_MakeCurrent(window_, context_);
}

void WindowSurface::Present(const GlFramebuffer& frame) {
  int width = 0, height = 0;
  DrawableSize(width, height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.id());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Stretches the frame to the window's pixels when the sizes differ, for instance in the middle
  // of a resize. Only colour is copied.
  glBlitFramebuffer(0, 0, frame.width(), frame.height(), 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  // Leaves the window's framebuffer bound for both reading and drawing, so the next pass must bind
  // its own.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  SDL_GL_SwapWindow(window_);
}

void WindowSurface::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(window_, &width, &height);
}

void WindowSurface::PointSize(int& width, int& height) const {
  SDL_GetWindowSize(window_, &width, &height);
}

void WindowSurface::SetSize(int width, int height) {
  SDL_SetWindowSize(window_, width, height);
}

void WindowSurface::SetVsync(bool on) {
  // The swap interval belongs to the current context, so this one has to be current first.
  SDL_GL_MakeCurrent(window_, context_);
  if (on) {
    // -1 asks for adaptive sync, which swaps late frames at once. Drivers without it return an
    // error, and 1 waits for each refresh instead.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  // Records what was asked for; the driver's answer is not kept.
  vsync_ = on;
}

void WindowSurface::SetFullscreen(bool on) {
  // The flag changes only if SDL made the switch, so fullscreen() keeps its old answer after a
  // failure.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    fullscreen_ = on;
  }
}

}  // namespace bg
