// An on-screen walking button: held while a pointer is down on it, with one-frame press and
// release edges that follow the frame updates (not the pointer events). Registers itself in
// VirtualInput under `inputName` at creation.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace bg {

class Image;

class VirtualButton : public Component {
 public:
  std::string inputName;
  Color pressColor{1, 1, 1, 1};  // the image's colour while pressed

  ~VirtualButton() override;

  void OnCreate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnFrame() override;
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;

  bool Get() const { return pressed_; }
  bool GetRaw() const { return pressed_; }
  // True from the first frame update that sees a press until the next frame update.
  bool GetDown() const { return downThisFrame_; }
  // Likewise for the first frame update that sees the release.
  bool GetUp() const { return upThisFrame_; }
  // Frame updates that have seen the button pressed; 0 while released.
  int heldFrames() const { return heldFrames_; }

  static void Describe(Fields<VirtualButton>& f);

 protected:
  // Held by something other than a pointer (KeyButton's keys).
  void SetPressed(bool pressed) { pressed_ = pressed; }

 private:
  void Paint(Color color);

  Image* image_ = nullptr;  // optional: a button without one only skips the colour change
  Color normalColor_;
  bool pressed_ = false;
  bool downThisFrame_ = false;
  bool upThisFrame_ = false;
  int heldFrames_ = 0;
};

}  // namespace bg
