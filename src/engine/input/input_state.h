// The one input state that keyboard, gamepad, touch drags and input scripts feed. Game code reads
// it through the platform Input interface.
//
// Two kinds of keys meet here. Keyboard keys (SetKeyboardKey: a window's, an input script's) go
// through the player's key bindings and press the game's keys; SetKey presses a game key
// directly (gamepad buttons, the soak bot, tests). Game code reads only the game's keys.
#pragma once

#include <array>
#include <vector>

#include "platform/input.h"

namespace bg {

class InputState final : public Input {
 public:
  InputState();

  // Starts a frame: "went down" and "released" flags and this frame's mouse movement reset.
  void BeginFrame();

  // A game key, directly.
  void SetKey(Key key, bool down);
  // A keyboard key, through the bindings. Returns the game key it pressed when it went down
  // (Key::Unknown: none, or the keyboard is captured).
  Key SetKeyboardKey(Key key, bool down);
  // Every held key up, keyboard and game keys alike (the window lost focus, a gamepad left).
  void ReleaseAllKeys();
  // Pointer-movement axes ("Mouse X", "Mouse Y") for this frame, accumulated.
  void AddMouseDelta(float dx, float dy);
  // Gamepad sticks, -1..1 each; the left stick adds to Horizontal/Vertical, the right one to the
  // mouse axes.
  void SetLeftStick(float x, float y);
  void SetRightStick(float x, float y);
  void setTouchMode(bool on) {
    touchMode_ = on;
    mode_ = on ? InputMode::Touch : InputMode::Keyboard;
  }
  // The device the player just used (the pump and the script's gamepad say so; a keyboard key
  // says so itself).
  void UseMode(InputMode mode) { mode_ = mode; }

  float GetAxisRaw(std::string_view axis) const override;
  bool GetKey(Key key) const override { return !modalOpen() && held_[Index(key)]; }
  bool GetKeyDown(Key key) const override { return !modalOpen() && pressed_[Index(key)]; }
  bool GetKeyUp(Key key) const override { return !modalOpen() && released_[Index(key)]; }
  bool touchMode() const override { return touchMode_; }
  InputMode mode() const override { return mode_; }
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

  ControlKeys KeysOf(Control control) const override;
  void SetKeysOf(Control control, ControlKeys keys) override;
  bool GetKeyDownIn(const Object* root, Key key) const override;
  bool GetKeyboardKeyDownIn(const Object* root, Key key) const override;
  Key keyboardKeyPressedIn(const Object* root) const override;
  void SetKeyboardCaptured(bool captured) override { captured_ = captured; }
  bool keyboardCaptured() const { return captured_; }

  void SetLook(float sensitivity, bool invertVertical) override;
  float lookSensitivity() const override { return lookSensitivity_; }
  bool lookInverted() const override { return lookInverted_; }

 private:
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  static constexpr std::size_t kControls = static_cast<std::size_t>(Control::Count);
  static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
  float KeyAxis(Key negA, Key negB, Key posA, Key posB) const;
  void RebuildRoutes();
  bool Reaches(const Object* root) const { return layers_.empty() || layers_.back().root == root; }

  std::array<bool, kKeys> held_{}, pressed_{}, released_{};
  std::array<int, kKeys> claims_{};
  std::array<ControlKeys, kControls> bindings_{};
  std::array<Key, kKeys> route_{};      // keyboard key -> the game key it presses now
  std::array<Key, kKeys> pressing_{};   // keyboard key -> the game key it pressed when it went down
  std::array<int, kKeys> pressedBy_{};  // game key -> how many keyboard keys hold it
  std::array<bool, kKeys> keyboardHeld_{}, keyboardPressed_{};
  Key firstKeyboardKey_ = Key::Unknown;
  bool captured_ = false;
  struct Layer {
    const void* owner;
    const Object* root;
  };
  std::vector<Layer> layers_;
  float mouseX_ = 0, mouseY_ = 0;
  float leftX_ = 0, leftY_ = 0, rightX_ = 0, rightY_ = 0;
  float lookSensitivity_ = 1;
  bool lookInverted_ = false;
  bool touchMode_ = false;
  InputMode mode_ = InputMode::Keyboard;
};

}  // namespace bg
