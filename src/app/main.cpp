// bikegame: the game in a window, or headless for tests, scripted rides and screenshots.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game.h"
#include "engine/device/one_line.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bg::Options options;
  std::string error;
  if (!bg::ParseCommandLine(args, options, error)) {
    std::fprintf(stderr, "bikegame: %s\n", bg::OneLine(error).c_str());
    return bg::kExitBadInput;
  }
  if (options.help) {
    std::fputs(bg::UsageText(), stdout);
    return bg::kExitOk;
  }
  if (options.version) {
    std::printf("bikegame %s\n", BG_VERSION);
    return bg::kExitOk;
  }
  return bg::Game(std::move(options)).Run();
}
