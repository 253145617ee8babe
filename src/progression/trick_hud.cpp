/*
 * Turns a tracker's events and counters into label text, colour and alpha. The callbacks write
 * what has just happened and stamp a time and a colour; OnFrame polls the tracker's counters for
 * the open combo and the totals, then derives the fading labels' alpha from those stamps. Stamps,
 * colours and last shown values are the state the two paths share. The tracker is looked up again
 * each frame, as the bicycle in play may change or appear late.
 */
#include "progression/trick_hud.h"

#include <cstdarg>
#include <cstdio>

#include "game_flow/stored_values.h"
#include "platform/ui.h"
#include "progression/trick_tracker.h"
#include "rider/player_mode.h"

namespace bg {
namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kClean{0.55f, 1, 0.55f, 1};
constexpr Color kSketchy{1, 0.85f, 0.35f, 1};
constexpr Color kLost{1, 0.45f, 0.4f, 1};
constexpr int kTextRoom = 96;

// printf into a label's text without allocating (the text keeps the room reserved for it).
void Write(Text* label, const char* format, ...) {
  if (!label) return;
  char buffer[kTextRoom];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // vsnprintf returns the length the whole text would have had, so a text of 120 characters is
  // kept as the 95 that fitted. That stays within the room OnCreate reserved, so assign need not
  // reallocate. A negative result is a formatting error and leaves the old text standing.
  if (n < 0) return;
  label->text.assign(buffer, static_cast<std::size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
}

}  // namespace

void TrickHud::Describe(Fields<TrickHud>& f) {
  using H = TrickHud;
  f.Required("content", &H::content)("trickLabel", &H::trickLabel);
  f("pointsLabel", &H::pointsLabel)("comboLabel", &H::comboLabel);
  f("scoreLabel", &H::scoreLabel)("moneyLabel", &H::moneyLabel);
  // Fade divides by fadeSeconds, hence the bound above 0.
  f("showSeconds", &H::showSeconds).Min(0)("fadeSeconds", &H::fadeSeconds).Above(0);
  f("landedSound", &H::landedSound)("lostSound", &H::lostSound);
}

void TrickHud::OnCreate() {
  for (Text* label : {trickLabel, pointsLabel, comboLabel, scoreLabel, moneyLabel}) {
    if (!label) continue;
    label->text.reserve(kTextRoom);
    label->text.clear();
  }
}

void TrickHud::OnStart() {
  mode_ = PlayerMode::Of(scene());
  cover_.Find(scene());
  if (Audio* audio = engine().services().audio) {
    landed_ = audio->Find(landedSound);
    lost_ = audio->Find(lostSound);
  }
  subscription_.Follow(TrickTracker::InPlay(scene(), mode_));
  tracker_ = subscription_.tracker();
  if (!tracker_) LogFrom(*this, "TrickHud", "no bicycle with a TrickTracker in play yet");
}

void TrickHud::OnDestroy() {
  // The tracker holds a bare pointer to this listener, which must be taken back before the display
  // goes.
  subscription_.Follow(nullptr);
}

bool TrickHud::shown() const {
  return content && content->activeInHierarchy();
}

void TrickHud::OnFrame() {
  subscription_.Follow(TrickTracker::InPlay(scene(), mode_));
  tracker_ = subscription_.tracker();
  // On foot there is no ride to score: the display waits for the rider, and shows a throw.
  const bool onFoot = mode_ && mode_->walking();
  const bool visible = !cover_.up() && !onFoot;
  // Compared first, so that SetActive runs on a change and not every frame. The labels are still
  // updated while hidden and are current when they return.
  if (content && content->activeSelf() != visible) content->SetActive(visible);
  if (!tracker_) return;
  ShowCombo();
  ShowTotals();
  Fade(trickLabel, trickAt_, trickColor_);
  Fade(pointsLabel, trickAt_, pointsColor_);
}

void TrickHud::OnTrickLanded(const TrickEvent& e) {
  trickAt_ = engine().time().time();
  // The name is a view that need not end in a zero, so its length is passed as the precision; it
  // is copied because it expires with the call.
  Write(trickLabel, "%.*s", static_cast<int>(e.name.size()), e.name.data());
  trickColor_ = kWhite;
  switch (e.landing) {
    case Landing::Bail:
      Write(pointsLabel, "Bail");
      pointsColor_ = kLost;
      // The tracker reports a bail before it clears the combo. While its comboCount is still above
      // 0, OnComboEnded follows and plays this sound, so playing it here too would double it.
      if (e.comboCount == 0 && !tracker_->comboCount) Play(lost_, 1);
      return;
    case Landing::Sketchy:
      Write(pointsLabel, "+%d  sketchy", e.points);
      pointsColor_ = kSketchy;
      break;
    case Landing::Clean:
      Write(pointsLabel, "+%d  clean", e.points);
      pointsColor_ = kClean;
      break;
  }
  // Each trick of a combo rings a little higher.
  Play(landed_, 1 + 0.12f * static_cast<float>(e.comboCount > 5 ? 4 : e.comboCount - 1));
}

void TrickHud::OnComboEnded(const ComboEvent& e) {
  comboEndedAt_ = engine().time().time();
  // Forgets the last combo's numbers. Otherwise a next combo with the same count and points would
  // look unchanged to ShowCombo and leave the outcome text up.
  shownComboPoints_ = shownComboCount_ = -1;
  if (e.lost) {
    Write(comboLabel, "Combo lost");
    comboColor_ = kLost;
    Play(lost_, 1);
  } else if (e.money > 0) {
    Write(comboLabel, "+%d  (+%d money)", e.total, e.money);
    comboColor_ = kClean;
  } else {
    Write(comboLabel, "+%d", e.total);
    comboColor_ = kClean;
  }
}

void TrickHud::ShowCombo() {
  if (!comboLabel) return;
  // No combo is open: the label keeps the outcome OnComboEnded wrote and fades from that moment.
  if (tracker_->comboCount == 0) {
    Fade(comboLabel, comboEndedAt_, comboColor_);
    return;
  }
  comboLabel->color = kWhite;
  if (tracker_->comboCount == shownComboCount_ && tracker_->comboPoints == shownComboPoints_)
    return;
  shownComboCount_ = tracker_->comboCount;
  shownComboPoints_ = tracker_->comboPoints;
  Write(comboLabel, "Combo %d x%d", tracker_->comboPoints, tracker_->comboMultiplier);
}

void TrickHud::ShowTotals() {
  // The shown values start at -1, so a score of 0 is written on the first pass too.
  if (tracker_->rideScore != shownScore_) {
    shownScore_ = tracker_->rideScore;
    Write(scoreLabel, "Score %d", shownScore_);
  }
  if (tracker_->moneyEarned != shownMoney_) {
    shownMoney_ = tracker_->moneyEarned;
    Write(moneyLabel, "Money +%d", shownMoney_);
  }
}

// Full for showSeconds after `since`, then fading out over fadeSeconds.
void TrickHud::Fade(Text* text, double since, const Color& color) {
  if (!text) return;
  // Subtracted as double before narrowing, to keep fractions of a second late in a long session.
  // The initial stamps of -1e9 give a huge age, hence alpha 0.
  const float age = static_cast<float>(engine().time().time() - since);
  Color c = color;
  // With 2.5 s shown and 0.5 s of fading, an age of 2 gives 2, clamped to 1; 2.75 gives 0.5; 3 and
  // beyond give 0.
  c.a = Clamp01(1 - (age - showSeconds) / fadeSeconds);
  text->color = c;
}

// OnTrickLanded passes pitch 1 for a combo's first trick, 1.12 for the second, and 1.48 from the
// fifth on.
void TrickHud::Play(SoundId sound, float pitch) const {
  if (Audio* audio = engine().services().audio) audio->PlayOneShot(sound, 0.8f, pitch);
}

}  // namespace bg
