// Input scripts: parsed, and when they parse, applied over a few seconds to a fake interface.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/input_script.h"

namespace {

// Answers by fixed rules, without a real interface, so a script meets both found and missing
// elements, accepted and refused choices, and the same input replays alike.
class FakeUi : public bg::ScriptTarget {
 public:
  bool ElementCenter(const std::string& name, bg::Vec2& at) override {
    at = {static_cast<float>(name.size()), 10};
    // Even-length names exist: "Play" is found at (4, 10); "Pause" is not, though its position is
    // still written.
    return name.size() % 2 == 0;
  }
  void PointerDown(int, bg::Vec2) override {}
  void PointerMove(int, bg::Vec2) override {}
  void PointerUp(int, bg::Vec2) override {}
  bool Choose(const std::string&, int option, std::string& error) override {
    // Negative options pass too; 3 and up fail with a message.
    if (option < 3) return true;
    error = "no such option";
    return false;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  bg::InputScript script;
  std::string error;
  if (!script.Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error))
    return 0;
  bg::InputState input;
  FakeUi ui;
  // Script time runs from 1/60 to 5 seconds; a failed Apply just ends the run early.
  for (int frame = 1; frame <= 300; ++frame) {
    input.BeginFrame();
    if (!script.Apply(frame / 60.0, input, &ui, error)) break;
  }
  return 0;
}
