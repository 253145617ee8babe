// The label of a button that plays a rewarded advertisement: says so while the advertisement it
// asked for is loading, and when one is ready, so that a press is never answered by nothing.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class AdManager;
class Text;

class RewardedAdLabel : public Component {
 public:
  AdManager* ads = nullptr;
  std::string loadingText = "Loading the ad...";
  std::string readyText;  // empty: the label's own text stays when an ad is ready

  void OnCreate() override;
  void OnAfterFrame() override;

  static void Describe(Fields<RewardedAdLabel>& f);

 private:
  Text* text_ = nullptr;
  std::string idleText_;  // the label's text from scene data
};

}  // namespace bg
