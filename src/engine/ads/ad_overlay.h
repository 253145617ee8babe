// What an advertisement puts on screen, built from interface elements in the current scene on a
// canvas above every other: the banner strip ("AdBanner"), or a full-screen page with a
// headline, an optional countdown and the close button ("AdCloseButton").
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ads.h"
#include "platform/engine.h"

namespace bg {

class Button;
class Input;
class Text;

class AdOverlay {
 public:
  static constexpr int kSortOrder = 30000;  // above the game's canvases
  static constexpr const char* kCloseButtonName = "AdCloseButton";
  static constexpr const char* kBannerName = "AdBanner";

  AdOverlay() = default;
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;
  ~AdOverlay() { EndModal(); }

  bool present() const { return root_ != nullptr; }
  // A shown page is a modal layer of the input (platform/input.h) owned by this overlay: nothing
  // but the page and its close button hears the player while it is up.
  const void* modalOwner() const { return this; }
  const Scene* scene() const { return scene_; }

  // A 320 x 50 strip at the top or bottom; clicking it calls `onClick`.
  void ShowStrip(Scene& scene, AdPosition position, std::string_view headline,
                 std::function<void()> onClick);
  // A page over the whole screen. The close button calls `onClose`; it is hidden until
  // RevealCloseButton when `closeNow` is false.
  void ShowPage(Scene& scene, std::string_view headline, bool closeNow,
                std::function<void()> onClose);
  void SetCountdown(std::string_view text);
  void RevealCloseButton();
  // Destroys the elements (at the end of the engine's current phase).
  void Remove();
  // The scene is going and takes the elements with it.
  void Forget();
  // The owner of the click action is going; the elements stay until their scene goes.
  void Disarm();

 private:
  Object* Canvas(Scene& scene, const char* name);
  Object* AddElement(Object& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                     Vec2 size, Vec2 position);
  Text* AddText(Object& parent, const char* name, std::string_view text, int fontSize, Vec2 anchor,
                Vec2 size, Vec2 position);
  void AddCloseButton(Object& page, bool visible, std::function<void()> onClose);

  void EndModal();

  Scene* scene_ = nullptr;
  Input* modalInput_ = nullptr;  // while the page is a modal layer
  Object* root_ = nullptr;
  Object* closeButton_ = nullptr;
  Button* button_ = nullptr;  // the strip's or the close button's
  Text* countdown_ = nullptr;
};

}  // namespace bg
