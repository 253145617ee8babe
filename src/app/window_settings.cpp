#include "app/window_settings.h"

#include "engine/device/desktop_device.h"
#include "engine/render/frontend.h"
#include "settings/stored_settings.h"

namespace bg {

WindowSettings::WindowSettings(Frontend& frontend, DesktopDevice& device, Prefs& prefs)
    : frontend_(frontend),
      device_(device),
      prefs_(prefs),
      sizeRequests_(device.windowSizeRequests()) {
  frontend_.WindowSize(width_, height_);
}

void WindowSettings::Sync() {
  if (device_.fullscreen() != frontend_.fullscreen()) {
    frontend_.SetFullscreen(device_.fullscreen());
    // A window system that refuses keeps the setting honest: it says what the player sees.
    if (frontend_.fullscreen() != device_.fullscreen())
      device_.SetFullscreen(frontend_.fullscreen());
  }
  if (device_.vsync() != frontend_.vsync()) frontend_.SetVsync(device_.vsync());
  if (device_.windowSizeRequests() != sizeRequests_) {
    sizeRequests_ = device_.windowSizeRequests();
    frontend_.Resize(device_.windowWidth(), device_.windowHeight());
  }
  NoteSize();
}

// Only sizes outside fullscreen are the window's own; fullscreen is the screen's.
void WindowSettings::NoteSize() {
  if (frontend_.fullscreen()) return;
  int w = 0, h = 0;
  frontend_.WindowSize(w, h);
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  if (w == device_.windowWidth() && h == device_.windowHeight()) return;
  device_.NoteWindowSize(w, h);
  StoreWindowSize(prefs_, device_.windowWidth(), device_.windowHeight());
}

}  // namespace bg
