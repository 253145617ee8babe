/*
 * Shows the challenges as a list of rows with a movable highlight, scrolled when the list is
 * longer than the rows. Open reads the store, works out how many rows fit and then places the
 * selection, in that order, as each step needs the one before. Every move goes through MoveTo,
 * which settles the window and redraws it. `stored_` follows the order of the table, so one index
 * serves both. Closing has two stages: Close marks it, and OnAfterFrame hides the panel and gives
 * up the input layer.
 */
#include "progression/challenges_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/input.h"
#include "progression/interface_updates.h"

namespace bg {

void ChallengeRow::Describe(Fields<ChallengeRow>& f) {
  using R = ChallengeRow;
  f("root", &R::root)("background", &R::background)("name", &R::name);
  f("description", &R::description)("place", &R::place)("reward", &R::reward);
  f("state", &R::state);
}

void ChallengesPanel::Describe(Fields<ChallengesPanel>& f) {
  using P = ChallengesPanel;
  f.Required("table", &P::table);
  f.Required("panel", &P::panel);
  f("list", &P::list)("rows", &P::rows)("summary", &P::summary);
  f("parentPanel", &P::parentPanel);
  f("rowColor", &P::rowColor)("selectedColor", &P::selectedColor);
  f("doneColor", &P::doneColor)("pendingColor", &P::pendingColor);
  f("open", &P::open)("selected", &P::selected)("first", &P::first)("shownRows", &P::shownRows);
  f("doneCount", &P::doneCount);
}

void ChallengesPanel::OnStart() {
  stored_.reserve(table->challenges.size());
  // A panel that is already open at the start still has to be filled and to take its input layer.
  if (isOpen()) Open();
}

// Keys as the topmost layer reads them; none in the frame that opened the panel, whose key (a
// Return on the button that opens it) was meant for the layer beneath.
bool ChallengesPanel::KeyDown(Key key) const {
  if (!layer_ || engine().time().frameCount() == openedFrame_) return false;
  return layer_->GetKeyDownFor(this, key) || layer_->GetKeyboardKeyDownIn(panel, key);
}

void ChallengesPanel::OnFrame() {
  // Once closing is marked, further keys are ignored for the rest of the frame.
  if (!isOpen() || closing_) return;
  // When the panel it belongs to is hidden, this one closes as well and does not stay behind
  // holding the input.
  if (parentPanel && parentPanel->alive() && !parentPanel->activeSelf()) {
    Close();
    return;
  }
  if (KeyDown(Key::Escape) || KeyDown(Key::Return)) {
    Close();
  } else if (KeyDown(Key::Down)) {
    Next();
  } else if (KeyDown(Key::Up)) {
    Previous();
  }
}

void ChallengesPanel::OnAfterFrame() {
  // Waiting until here keeps this panel the modal layer through the whole frame in which a key
  // closed it.
  if (!closing_) return;
  closing_ = false;
  SetActiveIfChanged(panel, false);
  LeaveLayer();
  open = false;
}

// Input would otherwise still hold this component as a modal. LeaveLayer clears `layer_`, so a
// later call does nothing.
void ChallengesPanel::OnDisable() {
  LeaveLayer();
}

void ChallengesPanel::LeaveLayer() {
  if (layer_) layer_->CloseModal(this);
  layer_ = nullptr;
}

void ChallengesPanel::Open() {
  if (!panel || !panel->alive()) return;
  closing_ = false;
  open = true;
  SetActiveIfChanged(panel, true);
  // Opening again while a close is still pending finds the layer held, so it is not opened twice
  // and `openedFrame_` keeps its value.
  if (!layer_) {
    layer_ = engine().services().input;
    if (layer_) layer_->OpenModal(this, panel);
    openedFrame_ = engine().time().frameCount();
  }
  ReadStore();
  FitRows();
  // The selection of the last visit is kept if it still fits. The inner max holds the upper bound
  // at 0 for an empty list, as std::clamp needs bounds in order.
  MoveTo(std::clamp(selected, 0, std::max(0, static_cast<int>(stored_.size()) - 1)));
}

void ChallengesPanel::Close() {
  if (isOpen()) closing_ = true;
}

void ChallengesPanel::Toggle() {
  // A close still pending counts as closed, so a second toggle in that frame calls it off.
  if (isOpen() && !closing_)
    Close();
  else
    Open();
}

void ChallengesPanel::Next() {
  MoveTo(selected + 1);
}

void ChallengesPanel::Previous() {
  MoveTo(selected - 1);
}

void ChallengesPanel::PageDown() {
  // At least one, so that paging still moves when `shownRows` is 0; MoveTo stops it at the ends of
  // the list.
  MoveTo(selected + std::max(1, shownRows));
}

void ChallengesPanel::PageUp() {
  MoveTo(selected - std::max(1, shownRows));
}

void ChallengesPanel::SelectRow(int row) {
  // `row` counts from the top of the window, not of the list; with `first` at 3, row 2 selects
  // challenge 5. Rows that are not shown are ignored.
  if (row >= 0 && row < shownRows) MoveTo(first + row);
}

void ChallengesPanel::ReadStore() {
  stored_.clear();
  doneCount = 0;
  for (const ChallengeDef& c : table->challenges) {
    stored_.push_back(ReadStoredChallenge(*this, c));
    doneCount += stored_.back().done;
  }
  std::snprintf(buffer_, sizeof buffer_, "%d of %d done", doneCount,
                static_cast<int>(stored_.size()));
  SetTextIfChanged(summary, buffer_);
}

// As many rows as the list area holds on this screen, at least one. Rows stand one below the
// other at a fixed step (their height and the gap between them).
void ChallengesPanel::FitRows() {
  // All rows are taken as shown unless the measuring below succeeds; each early return leaves it
  // so.
  shownRows = static_cast<int>(rows.size());
  if (!list || rows.empty() || !rows.front().root) return;
  const RectTransform* top = rows.front().root->GetComponent<RectTransform>();
  const RectTransform* next =
      rows.size() > 1 && rows[1].root ? rows[1].root->GetComponent<RectTransform>() : nullptr;
  if (!top) return;
  const float height = top->height();
  const float step = next ? std::fabs(top->anchoredPosition.y - next->anchoredPosition.y) : height;
  if (height <= 0 || step <= 0) return;
  // The first row needs its height alone, each further one a whole step. A list 500 high with rows
  // of 90 at a step of 100 gives floor(4.1) + 1 = 5.
  const int fit = static_cast<int>(std::floor((list->height() - height) / step)) + 1;
  shownRows = std::clamp(fit, 1, static_cast<int>(rows.size()));
}

// The highlight moves within the list; the window follows it.
void ChallengesPanel::MoveTo(int index) {
  const int count = static_cast<int>(stored_.size());
  if (count == 0) return;
  selected = std::clamp(index, 0, count - 1);
  // Scrolls just far enough to show the selection: with 5 rows shown from 0, selecting 5 moves
  // `first` to 1.
  if (selected < first) first = selected;
  if (selected >= first + shownRows) first = selected - shownRows + 1;
  // Keeps the window from running past the end: of 12 challenges with 5 shown, `first` is at most
  // 7, and a list shorter than the window starts at 0.
  first = std::clamp(first, 0, std::max(0, count - shownRows));
  Show();
}

void ChallengesPanel::Show() {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int index = first + static_cast<int>(r);
    // Rows beyond the fitted number, or past the end of a short list, are hidden and keep their
    // old texts.
    const bool used = static_cast<int>(r) < shownRows && index < static_cast<int>(stored_.size());
    SetActiveIfChanged(rows[r].root, used);
    if (used) ShowRow(rows[r], index);
  }
}

void ChallengesPanel::ShowRow(const ChallengeRow& row, int index) {
  const ChallengeDef& c = table->challenges[static_cast<std::size_t>(index)];
  const StoredChallenge& s = stored_[static_cast<std::size_t>(index)];
  SetTextIfChanged(row.name, c.name.c_str());
  SetTextIfChanged(row.description, c.description.c_str());
  SetTextIfChanged(row.place, c.place.c_str());
  DescribeReward(c, buffer_, sizeof buffer_);
  SetTextIfChanged(row.reward, buffer_);
  DescribeProgress(c, s, buffer_, sizeof buffer_);
  SetTextIfChanged(row.state, buffer_);
  if (row.state) row.state->color = s.done ? doneColor : pendingColor;
  if (row.background) row.background->color = index == selected ? selectedColor : rowColor;
}

}  // namespace bg
