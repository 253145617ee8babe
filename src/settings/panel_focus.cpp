/*
 * Moves a focus, kept as a row and a column, over rows of buttons and recolours their images to
 * show it. Rows come first: each item takes its button's colour as it is added, and Draw and
 * HideFocus put that colour back. Update then reads the keys, moves or clicks, and draws.
 */
#include "settings/panel_focus.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/ui.h"

namespace bg {
namespace {

bool Pressed(const Input& input, Key key) {
  return input.GetKeyDown(key) || input.GetKeyboardKeyDown(key);
}

Image* ImageOf(Button* b) {
  return b && b->alive() ? b->object().GetComponent<Image>() : nullptr;
}

}  // namespace

void PanelFocus::Clear() {
  // Must come before the rows go: a panel that adds the same buttons again would otherwise record
  // the focus colour as their own.
  HideFocus();
  rows_.clear();
  row_ = column_ = 0;
}

void PanelFocus::AddRow(std::vector<Button*> buttons) {
  Row row;
  for (Button* b : buttons) {
    const Image* image = ImageOf(b);
    row.items.push_back({b, image ? image->color : Color{1, 1, 1, 1}});
  }
  rows_.push_back(std::move(row));
}

void PanelFocus::AddStepRow(Button* minus, Button* plus) {
  AddRow({minus, plus});
  rows_.back().steps = true;
}

void PanelFocus::Update(const Input& input) {
  if (rows_.empty()) return;
  const int rows = static_cast<int>(rows_.size());
  // Adding `rows` first keeps the modulo from going negative: from row 0 of 3, (0 + 3 - 1) % 3
  // gives 2, the last row.
  if (Pressed(input, Key::Up)) row_ = (row_ + rows - 1) % rows;
  if (Pressed(input, Key::Down)) row_ = (row_ + 1) % rows;
  Row& row = rows_[static_cast<std::size_t>(row_)];
  const int columns = static_cast<int>(row.items.size());
  // The column carries over from row to row, so a shorter row pulls it in: column 2 becomes 1 in a
  // row of two.
  column_ = std::clamp(column_, 0, columns - 1);
  const bool left = Pressed(input, Key::Left), right = Pressed(input, Key::Right);
  if (row.steps && (left || right)) {
    Button* b = row.items[left ? 0 : static_cast<std::size_t>(columns - 1)].button;
    if (b && b->alive()) b->Click();
  } else {
    if (left) column_ = std::max(0, column_ - 1);
    if (right) column_ = std::min(columns - 1, column_ + 1);
    if (Pressed(input, Key::Return) || Pressed(input, Key::Space)) {
      Button* b = row.items[static_cast<std::size_t>(column_)].button;
      if (b && b->alive() && b->interactable) b->Click();
    }
  }
  Draw();
}

void PanelFocus::FocusOn(const Button* button) {
  // A button found in no row leaves the focus where it was.
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    for (std::size_t c = 0; c < rows_[r].items.size(); ++c) {
      if (rows_[r].items[c].button != button) continue;
      row_ = static_cast<int>(r);
      column_ = static_cast<int>(c);
      Draw();
      return;
    }
  }
}

void PanelFocus::MoveToStart() {
  row_ = column_ = 0;
  Draw();
}

void PanelFocus::HideFocus() {
  for (Row& row : rows_) {
    for (Item& item : row.items)
      if (Image* image = ImageOf(item.button)) image->color = item.color;
  }
}

void PanelFocus::Draw() {
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    Row& row = rows_[r];
    for (std::size_t c = 0; c < row.items.size(); ++c) {
      Image* image = ImageOf(row.items[c].button);
      if (!image) continue;
      const bool focused =
          static_cast<int>(r) == row_ && (row.steps || static_cast<int>(c) == column_);
      image->color = focused ? focusColor_ : row.items[c].color;
    }
  }
}

}  // namespace bg
