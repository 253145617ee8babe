// A line for the player about the game itself rather than the ride (progress that cannot be
// saved, ...), drawn at the bottom of the screen for as long as it is set.
#pragma once

#include <string>
#include <string_view>

namespace bg {

class NoticeBar {
 public:
  void Set(std::string_view text) { text_.assign(text); }
  void Clear() { text_.clear(); }
  const std::string& text() const { return text_; }

  // Inside an ImGui frame; nothing while the text is empty.
  void Draw() const;

 private:
  std::string text_;
};

}  // namespace bg
