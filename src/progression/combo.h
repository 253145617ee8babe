// A chain of landed tricks: each one within the window of the last adds its points, and the
// combo's total is its points times its multiplier (the number of tricks, capped).
#pragma once

namespace bg {

struct ComboRules;

class Combo {
 public:
  explicit Combo(const ComboRules& rules) : rules_(&rules) {}

  void Add(int points, double time);
  // Holds the combo open while a trick is under way: its window counts from `time`.
  void Hold(double time) { lastTime_ = time; }
  // No trick for longer than the window since the last one ended (or was held).
  bool Expired(double now) const;
  void Clear();

  bool active() const { return count_ > 0; }
  int count() const { return count_; }
  int points() const { return points_; }
  int multiplier() const;
  double lastTime() const { return lastTime_; }
  // points x multiplier, saturating rather than overflowing.
  int total() const;

 private:
  const ComboRules* rules_;
  int count_ = 0;
  int points_ = 0;
  double lastTime_ = 0;
};

}  // namespace bg
