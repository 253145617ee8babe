/*
 * Builds an advertisement from ordinary scene objects: a root canvas with either a strip or a page
 * below it. ShowStrip and ShowPage both start in Canvas, which records the scene and the root, and
 * the pointers to parts that change later are kept for SetCountdown, RevealCloseButton and Disarm.
 * A page also opens a modal input layer. Remove destroys the tree and then forgets it, while
 * Forget only drops the pointers; both end the modal layer.
 */
#include "engine/ads/ad_overlay.h"

#include <utility>

#include "platform/input.h"
#include "platform/ui.h"

namespace bg {
namespace {

constexpr Color kPageColor{0.06f, 0.07f, 0.1f, 1};
constexpr Color kStripColor{0.95f, 0.95f, 0.9f, 1};
constexpr Color kCloseColor{0.85f, 0.85f, 0.85f, 1};
constexpr Color kLightText{1, 1, 1, 1};
constexpr Color kDarkText{0.1f, 0.1f, 0.1f, 1};

}  // namespace

// Overwrites the recorded scene and root without destroying an earlier tree, so the overlay must
// be empty (present() false) before anything is shown on it.
Object* AdOverlay::Canvas(Scene& scene, const char* name) {
  scene_ = &scene;
  root_ = scene.CreateObject(name);
  // The qualifier is needed because inside this class plain Canvas names the method, not the
  // component.
  root_->AddComponent<bg::Canvas>()->sortOrder = kSortOrder;
  return root_;
}

// Anchors are fractions of the parent. With equal anchors `size` is the element's own size; with
// anchors {0, 0} and {1, 1} it is added to the parent's size, so {0, 0} fills the parent.
Object* AdOverlay::AddElement(Object& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax,
                              Vec2 pivot, Vec2 size, Vec2 position) {
  Object* o = parent.scene().CreateObject(name, &parent);
  auto* rect = o->AddComponent<RectTransform>();
  rect->anchorMin = anchorMin;
  rect->anchorMax = anchorMax;
  rect->pivot = pivot;
  rect->sizeDelta = size;
  rect->anchoredPosition = position;
  return o;
}

Text* AdOverlay::AddText(Object& parent, const char* name, std::string_view text, int fontSize,
                         Vec2 anchor, Vec2 size, Vec2 position) {
  Object* o = AddElement(parent, name, anchor, anchor, {0.5f, 0.5f}, size, position);
  auto* label = o->AddComponent<Text>();
  label->text = std::string(text);
  label->fontSize = fontSize;
  label->alignment = TextAnchor::MiddleCenter;
  return label;
}

void AdOverlay::ShowStrip(Scene& scene, AdPosition position, std::string_view headline,
                          std::function<void()> onClick) {
  // The same value serves as anchor and pivot, so the strip's own edge lies on the screen's edge:
  // at Top (1) its upper edge touches the top, at Bottom (0) its lower edge touches the bottom.
  const float edge = position == AdPosition::Top ? 1.0f : 0.0f;
  Object* root = Canvas(scene, "AdBannerOverlay");
  Object* strip =
      AddElement(*root, kBannerName, {0.5f, edge}, {0.5f, edge}, {0.5f, edge}, {320, 50}, {0, 0});
  strip->AddComponent<Image>()->color = kStripColor;
  button_ = strip->AddComponent<Button>();
  button_->onClick = std::move(onClick);
  AddText(*strip, "AdHeadline", headline, 16, {0.5f, 0.5f}, {310, 44}, {0, 0})->color = kDarkText;
}

void AdOverlay::ShowPage(Scene& scene, std::string_view headline, bool closeNow,
                         std::function<void()> onClose) {
  Object* root = Canvas(scene, "AdOverlay");
  // The page takes every pointer, so nothing under it reacts while it is up.
  Object* page = AddElement(*root, "AdPage", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  page->AddComponent<Image>()->color = kPageColor;
  // The position is that of the label's centre, so 160 x 30 units at {90, -25} leave a margin of
  // 10 units to the left (90 - 80) and above (25 - 15).
  AddText(*page, "AdLabel", "Advertisement", 14, {0, 1}, {160, 30}, {90, -25})->color = kLightText;
  AddText(*page, "AdHeadline", headline, 28, {0.5f, 0.5f}, {600, 80}, {0, 40})->color = kLightText;
  countdown_ = AddText(*page, "AdCountdown", "", 20, {0.5f, 0.5f}, {400, 40}, {0, -40});
  countdown_->color = kLightText;
  AddCloseButton(*page, closeNow, std::move(onClose));
  // Without an input service the page is still shown; modalInput_ then stays null and EndModal has
  // nothing to close.
  if (Input* input = scene.engine().services().input) {
    input->OpenModal(modalOwner(), root);
    modalInput_ = input;
  }
}

void AdOverlay::EndModal() {
  // Closes the layer on the same Input that opened it. Clearing the pointer makes repeated calls
  // harmless, as when the destructor follows Remove.
  if (modalInput_) modalInput_->CloseModal(modalOwner());
  modalInput_ = nullptr;
}

// The page's canvas scales by the screen's width, so on a phone held upright the button needs
// more canvas units to stay as big as a thumb (9 mm).
void AdOverlay::AddCloseButton(Object& page, bool visible, std::function<void()> onClose) {
  // Without a Ui service the screen counts as not upright. A 1080 x 1920 screen gets a button of
  // 110 units, a 1920 x 1080 one 48.
  const Ui* ui = page.engine().services().ui;
  const bool upright = ui && ui->screenHeight() > ui->screenWidth();
  const float size = upright ? 110.0f : 48.0f;
  closeButton_ =
      AddElement(page, kCloseButtonName, {1, 1}, {1, 1}, {1, 1}, {size, size}, {-12, -12});
  closeButton_->AddComponent<Image>()->color = kCloseColor;
  button_ = closeButton_->AddComponent<Button>();
  button_->onClick = std::move(onClose);
  AddText(*closeButton_, "AdCloseLabel", "X", upright ? 48 : 24, {0.5f, 0.5f}, {size, size}, {0, 0})
      ->color = kDarkText;
  closeButton_->SetActive(visible);
}

void AdOverlay::SetCountdown(std::string_view text) {
  if (countdown_) countdown_->text = std::string(text);
}

void AdOverlay::RevealCloseButton() {
  if (closeButton_) closeButton_->SetActive(true);
}

void AdOverlay::Remove() {
  // The root may already have been destroyed by other means, hence the alive() check. Forget
  // follows at once, so present() is false and a new page can be shown before the old elements are
  // really gone.
  if (root_ && root_->alive()) scene_->engine().Destroy(root_);
  Forget();
}

void AdOverlay::Forget() {
  EndModal();
  scene_ = nullptr;
  root_ = nullptr;
  closeButton_ = nullptr;
  button_ = nullptr;
  countdown_ = nullptr;
}

// The click action holds a pointer to whoever supplied it, so it has to be dropped before that
// owner goes. A page's modal layer is left open.
void AdOverlay::Disarm() {
  if (button_) button_->ReplaceClick(nullptr);
}

}  // namespace bg
