// The list of the park's challenges with the state of each (done, in progress with a figure,
// not started) and its reward, opened from the pause panel and from the menu. While open it is
// the input's modal layer: keys and pointers reach it alone, not the ride or the menu beneath.
// The rows show a window of the list: Up and Down (a gamepad's pad) move the highlight and
// scroll, the page buttons page, a tap or click on a row highlights it; Return (a gamepad's B),
// Escape or the Back button close it, back to what opened it. It reads the store when it opens,
// so it shows the same in either scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/ui.h"
#include "progression/challenge_store.h"
#include "progression/challenge_table.h"

namespace bg {

struct ChallengeRow {
  Object* root = nullptr;
  Image* background = nullptr;
  Text* name = nullptr;
  Text* description = nullptr;
  Text* place = nullptr;
  Text* reward = nullptr;
  Text* state = nullptr;
  static void Describe(Fields<ChallengeRow>& f);
};

class ChallengesPanel : public Component {
 public:
  ChallengeTable* table = nullptr;
  Object* panel = nullptr;         // what opens and closes
  RectTransform* list = nullptr;   // the area the rows stand in; rows that do not fit it hide
  std::vector<ChallengeRow> rows;  // from the top down
  Text* summary = nullptr;         // "5 of 17 done"
  Object* parentPanel = nullptr;   // optional: closing it (the pause panel) closes this too
  // Optional: switched off while the panel is open, so that keys meant for the list do not
  // also drive what lies under it (the menu's key shortcuts and bicycle choice).
  std::vector<Object*> suspendWhileOpen;
  Color rowColor{1, 1, 1, 0.1f};
  Color selectedColor{1, 0.86f, 0.3f, 0.35f};
  Color doneColor{0.45f, 1, 0.55f, 1};
  Color pendingColor{1, 1, 1, 1};
  // State, for traces.
  bool open = false;  // shown, and the input's modal layer
  int selected = 0;   // index in the table of the highlighted challenge
  int first = 0;      // index of the challenge in the top row
  int shownRows = 0;  // rows that fit the list area
  int doneCount = 0;

  static void Describe(Fields<ChallengesPanel>& f);

  void OnStart() override;
  void OnFrame() override;
  void OnAfterFrame() override;
  void OnDisable() override;

  // Buttons' actions. Closing hides the panel at the end of the frame, so that the key that
  // closed it does not also reach the layer beneath once this one is gone.
  void Open();
  void Close();
  void Toggle();
  void Next();      // the highlight one down
  void Previous();  // one up
  void PageDown();
  void PageUp();
  void SelectRow(int row);  // the challenge shown in that row
  bool isOpen() const { return panel && panel->alive() && panel->activeSelf(); }

 private:
  void ReadStore();
  void FitRows();
  void Show();
  void ShowRow(const ChallengeRow& row, int index);
  void MoveTo(int index);
  bool KeyDown(Key key) const;
  void LeaveLayer();

  std::vector<StoredChallenge> stored_;
  Input* layer_ = nullptr;  // while the panel is the input's modal layer
  int64_t openedFrame_ = -1;
  bool closing_ = false;
  char buffer_[192] = {};
};

}  // namespace bg
