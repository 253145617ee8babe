// The interface service: routes pointers to elements, runs clicks and dropdown picks, answers
// scripts by element name, collects immediate-mode labels and draws everything with ImGui.
//
// Per frame the application calls BeginFrame(), feeds pointer events (PointerDown/Move/Up), ticks
// the engine, and, when a renderer exists, calls Draw() inside its ImGui frame. Headless builds
// never call Draw(); routing works the same.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_hook.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace bg {

struct CanvasSpace;
class InterfaceFont;

class UiSystem final : public Ui, public EngineHook {
 public:
  static constexpr int kMaxPointers = 16;
  // Pointer used by Click and Choose, apart from the ids that fingers and scripts use.
  static constexpr int kScriptClickPointer = 1001;

  // The owner adds it to the engine's hooks and makes it the interface service
  // (services().ui); it takes both back when destroyed.
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  void SetScreenSize(int width, int height);

  // Ui
  int screenWidth() const override { return screenWidth_; }
  int screenHeight() const override { return screenHeight_; }
  bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                          const Object* camera, Vec2& local) const override;
  void Label(const Rect& rect, std::string_view text, const TextStyle& style) override;
  int guiPass() const override { return guiPass_; }
  bool CloseOpenList() override;

  // EngineHook
  void BeginGuiPass(int pass) override;
  void EndFrame() override { guiPass_ = -1; }
  void SceneUnloading(Scene& scene) override;
  // Touch-only elements leave a tree outside touch mode before any of its callbacks run.
  void TreeBuilt(Object& root) override;

  // Pointers, screen pixels with the origin top left. PointerDown is true when an interface
  // element took the pointer (false: free screen area, e.g. for camera drags).
  bool PointerDown(int pointerId, Vec2 screenPoint);
  void PointerMove(int pointerId, Vec2 screenPoint);
  void PointerUp(int pointerId, Vec2 screenPoint);
  bool IsPointerDown(int pointerId) const;
  // True while the pointer is down and went down on an interface element.
  bool IsPointerOnInterface(int pointerId) const;
  // Topmost element that receives pointers at that point, or null.
  Object* ElementAt(Vec2 screenPoint) const;

  // Script support. Elements are named active objects with a rectangle under a canvas.
  bool ElementCenter(std::string_view name, Vec2& screenPoint) const;
  // Down on the element's centre now, up at the next BeginFrame (a click across two frames).
  bool Click(std::string_view name, std::string& error);
  // Opens the dropdown and taps the option's row, as a player would.
  bool Choose(std::string_view name, int option, std::string& error);
  // Start of a frame, before its pointer events: lifts the pointer of last frame's Click and
  // releases elements that were hidden while pressed.
  void BeginFrame();

  // Checks every button and dropdown call of the current scene; false with one message naming
  // the first call that cannot be resolved.
  bool CheckBindings(std::string& error) const;

  // Played on every click and dropdown pick (the audio's interface click).
  void SetClickSound(std::function<void()> sound) { clickSound_ = std::move(sound); }
  // Maps an Image's texture name to an ImGui texture id (null: draw the colour only).
  void SetTextureResolver(std::function<void*(std::string_view)> resolver) {
    textureResolver_ = std::move(resolver);
  }
  // The TrueType font text is drawn with (null: ImGui's default font, scaled).
  void SetFont(InterfaceFont* font) { font_ = font; }
  // Draws every active element, then the labels of the last drawing pass, into ImGui's
  // background draw list. Call between ImGui::NewFrame() and ImGui::Render().
  void Draw();

  struct QueuedLabel {
    Rect rect;
    std::string text;
    TextStyle style;
  };
  // Labels of the last drawing pass (what Draw shows).
  std::size_t labelCount() const { return labelCount_; }
  const QueuedLabel& label(std::size_t i) const { return labels_[i]; }

 private:
  struct Pointer {
    bool used = false;  // any id is a pointer (the window's mouse is -1), so a flag marks the slot
    int id = 0;
    Vec2 position, pressPosition;
    Object* pressed = nullptr;  // element that got the down
    Dropdown* popup = nullptr;  // dropdown whose option row got the down
    int popupRow = -1;
    bool onInterface = false;
  };
  struct Hit {
    Object* element = nullptr;  // topmost raycast target
    Dropdown* popup = nullptr;  // or an option row of the open dropdown
    int popupRow = -1;
  };

  Pointer* FindPointer(int id);
  const Pointer* FindPointer(int id) const;
  Pointer* FreeSlot();
  Hit HitAt(Vec2 screenPoint) const;
  // The input's topmost modal layer (platform/input.h), and whether an element lies below it.
  const Object* ModalRoot() const;
  bool Reachable(const Object& element) const;
  Object* TopmostIn(Object& o, Vec2 screenPoint) const;
  const std::vector<Canvas*>& RootCanvasesTopFirst() const;
  PointerEvent EventFor(const Pointer& p, Vec2 delta) const;
  void DeliverDown(Pointer& p);
  void DeliverUp(Pointer& p);
  void ReleaseHiddenElements();
  void FinishPress(Pointer& p, Vec2 screenPoint);
  void PickPopupRow(Pointer& p, const Hit& hit);
  bool TapNow(Vec2 screenPoint);
  void CollapsePopup();
  Object* FindElement(std::string_view name) const;

  Engine& engine_;
  int screenWidth_ = 1280, screenHeight_ = 720;
  int guiPass_ = -1;
  std::array<Pointer, kMaxPointers> pointers_{};
  Dropdown* openDropdown_ = nullptr;
  bool clickUpPending_ = false;
  std::vector<QueuedLabel> labels_;  // reused: strings keep their capacity between frames
  std::size_t labelCount_ = 0;
  mutable std::vector<Canvas*> canvases_;  // scratch, reused
  std::function<void()> clickSound_;
  std::function<void*(std::string_view)> textureResolver_;
  InterfaceFont* font_ = nullptr;
  friend class UiPainter;
};

// Rows of an open dropdown's list, in screen pixels: one per option, each the height of the
// dropdown, below it (above when they would leave the screen).
Rect DropdownRowRect(const Dropdown& dropdown, int row, Vec2 screenSize);

}  // namespace bg
