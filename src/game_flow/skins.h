// What the preference store says of the skins: which are owned, which is worn.
#pragma once

namespace bg {
class Prefs;
}

namespace bg::skins {

inline constexpr int kNone = -1;

// Bought with money, or every skin once they were unlocked with diamonds.
bool Owned(const Prefs& prefs, int skin);
// The skin worn, or kNone; a worn skin no longer owned (the shop was reset) counts as none.
int Worn(const Prefs& prefs);
// Stores the skin worn; kNone takes it off.
void Wear(Prefs& prefs, int skin);

}  // namespace bg::skins
