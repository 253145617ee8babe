/*
 * Sums and products go through long long, so a score that would overflow int stops at INT_MAX;
 * Expired measures from the last trick added or held.
 */
#include "progression/combo.h"

#include <algorithm>
#include <climits>

#include "progression/trick_table.h"

namespace bg {

void Combo::Add(int points, double time) {
  ++count_;
  points_ =
      static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(points_) + points));
  lastTime_ = time;
}

bool Combo::Expired(double now) const {
  return active() && now - lastTime_ > rules_->window;
}

void Combo::Clear() {
  count_ = 0;
  points_ = 0;
}

int Combo::multiplier() const {
  // std::clamp needs its upper bound no lower than 1, hence the inner max.
  return std::clamp(count_, 1, std::max(1, rules_->maxMultiplier));
}

int Combo::total() const {
  return static_cast<int>(
      std::min<long long>(INT_MAX, static_cast<long long>(points_) * multiplier()));
}

}  // namespace bg
