// What the store knows of each challenge, read the same way by the challenges of the ride and
// by the panel of the menu: done (and paid) or not, and the best figure towards it.
#pragma once

#include <cstddef>

#include "platform/engine.h"
#include "progression/challenge_table.h"

namespace bg {

struct StoredChallenge {
  bool done = false;
  int figure = 0;  // in the unit of the challenge's kind (challenge_table.h)
};

// A stored value that is text, or out of range, reads as nothing done (one log line from `who`).
StoredChallenge ReadStoredChallenge(const Component& who, const ChallengeDef& challenge);

// The panel's line for the challenge's state: "Done", "320 / 1000 m", "Not started".
void DescribeProgress(const ChallengeDef& challenge, const StoredChallenge& stored, char* out,
                      std::size_t size);
// "+150 money", "+2 diamonds", "+100 money, +1 diamond".
void DescribeReward(const ChallengeDef& challenge, char* out, std::size_t size);

}  // namespace bg
