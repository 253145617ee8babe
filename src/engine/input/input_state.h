// The one input state that keyboard, gamepad, touch drags and input scripts feed. Game code reads
// it through the platform Input interface.
#pragma once

#include <array>
#include <vector>

#include "platform/input.h"

namespace bg {

class InputState final : public Input {
 public:
  // Starts a frame: "went down" and "released" flags and this frame's mouse movement reset.
  void BeginFrame();

  void SetKey(Key key, bool down);
  // Pointer-movement axes ("Mouse X", "Mouse Y") for this frame, accumulated.
  void AddMouseDelta(float dx, float dy);
  // Gamepad sticks, -1..1 each; the left stick adds to Horizontal/Vertical, the right one to the
  // mouse axes.
  void SetLeftStick(float x, float y);
  void SetRightStick(float x, float y);
  void setTouchMode(bool on) { touchMode_ = on; }

  float GetAxisRaw(std::string_view axis) const override;
  bool GetKey(Key key) const override { return !modalOpen() && held_[Index(key)]; }
  bool GetKeyDown(Key key) const override { return !modalOpen() && pressed_[Index(key)]; }
  bool GetKeyUp(Key key) const override { return !modalOpen() && released_[Index(key)]; }
  bool touchMode() const override { return touchMode_; }
  void ClaimKey(Key key) override;
  void UnclaimKey(Key key) override;
  // True while any component claims the key (the program's binding for it then rests).
  bool claimed(Key key) const { return claims_[Index(key)] > 0; }
  void OpenModal(const void* owner, const Object* root) override;
  void CloseModal(const void* owner) override;
  const Object* modalRoot() const override {
    return layers_.empty() ? nullptr : layers_.back().root;
  }
  bool GetKeyDownFor(const void* owner, Key key) const override;
  // Every layer goes, for when the scene holding their roots does.
  void CloseAllModals() { layers_.clear(); }
  // The state as the devices left it, whatever layer is open (for the program's own keys).
  bool KeyHeldOnDevice(Key key) const { return held_[Index(key)]; }

 private:
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
  float KeyAxis(Key negA, Key negB, Key posA, Key posB) const;

  std::array<bool, kKeys> held_{}, pressed_{}, released_{};
  std::array<int, kKeys> claims_{};
  struct Layer {
    const void* owner;
    const Object* root;
  };
  std::vector<Layer> layers_;
  float mouseX_ = 0, mouseY_ = 0;
  float leftX_ = 0, leftY_ = 0, rightX_ = 0, rightY_ = 0;
  bool touchMode_ = false;
};

}  // namespace bg
