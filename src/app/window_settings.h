// Keeps a window as the device's settings say (fullscreen, vertical sync, the size asked for) and
// remembers the size the player gives it, in the device and the preference store.
#pragma once

namespace bg {

class DesktopDevice;
class Frontend;
class Prefs;

class WindowSettings {
 public:
  WindowSettings(Frontend& frontend, DesktopDevice& device, Prefs& prefs);
  // Once a frame, after the events.
  void Sync();

 private:
  void NoteSize();

  Frontend& frontend_;
  DesktopDevice& device_;
  Prefs& prefs_;
  unsigned sizeRequests_;
  int width_ = 0, height_ = 0;  // the window's size last seen outside fullscreen
};

}  // namespace bg
