// Keyboard and gamepad use of a settings panel. One row has the focus and within it one button,
// drawn in the focus colour. Up and Down (the arrows, the keys pedal and brake, the gamepad's
// pad) move between rows; Left and Right move between a row's buttons, or press the minus and
// plus of a stepping row; Return and Space (the gamepad's B and A) press the focused button.
// The arrow keys, Return and Space work even when the player gave them to no control.
#pragma once

#include <vector>

#include "platform/math.h"

namespace bg {

class Button;
class Input;

class PanelFocus {
 public:
  void Clear();
  // Buttons left to right; Left and Right move between them.
  void AddRow(std::vector<Button*> buttons);
  // A value with a minus and a plus: Left presses `minus`, Right `plus`.
  void AddStepRow(Button* minus, Button* plus);
  void setFocusColor(Color c) { focusColor_ = c; }

  // This frame's keys (call from OnFrame); draws the focus.
  void Update(const Input& input);
  // The focus goes to `button` (a pointer pressed it) and to the first row with MoveToStart.
  void FocusOn(const Button* button);
  void MoveToStart();
  // Restores every button's own colour (the panel is closing).
  void HideFocus();
  int focusedRow() const { return row_; }

 private:
  struct Item {
    Button* button;
    Color color;  // the button's own colour
  };
  struct Row {
    std::vector<Item> items;
    bool steps = false;
  };
  void Draw();

  std::vector<Row> rows_;
  int row_ = 0, column_ = 0;
  Color focusColor_{0.95f, 0.55f, 0.15f, 1};
};

}  // namespace bg
