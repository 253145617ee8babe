/*
 * Turns the argument list into an Options, stopping at the first problem with one line in `error`.
 * ParseCommandLine walks the arguments through an ArgReader, which holds the read position and the
 * caller's error string; each name must pass IsKnown before ParseOption stores its value. Rules
 * that involve several options are checked only after the whole list is read, so the order of
 * options does not matter. A false result can leave `options` partly filled.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/device/one_line.h"
#include "platform/engine.h"

namespace bg {
namespace {

// The whole text must be the number: for "5s" from_chars stops at the "s", so `end` falls short
// and it is refused. from_chars also accepts "inf" and "nan", which is why isfinite is needed.
bool ParseDouble(const std::string& text, double& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Int comes from the field being filled, which sets the range: "-1" is refused for the unsigned
// seed but parses for an int, so callers that need a positive number test for it themselves.
// Out-of-range numbers fail through `ec`.
template <class Int>
bool ParseInt(const std::string& text, Int& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// Each side within what GL renders to, and no more pixels than an 8K frame (7680x4320): every
// frame of a run with screenshots is drawn at this size (8192x8192 took 1.4 GB and 10 s for a
// second of the menu), and nothing is shown on a larger screen.
constexpr int kMaxSide = 16384;
constexpr long kMaxPixels = 7680L * 4320L;

// "1280x720" splits at the first x. Both limits count: 16384x2025 is exactly kMaxPixels (33177600)
// and passes, 16384x2026 does not, though each side is allowed. The sides are checked before they
// are multiplied.
bool ParseSize(const std::string& text, int& w, int& h) {
  std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseInt(text.substr(0, x), w) && ParseInt(text.substr(x + 1), h) && w > 0 && h > 0 &&
         w <= kMaxSide && h <= kMaxSide && long{w} * h <= kMaxPixels;
}

bool ParseScreenshot(const std::string& text, Screenshot& shot) {
  std::size_t at = text.rfind('@');
  if (at == std::string::npos || at == 0) return false;
  shot.file = text.substr(0, at);
  return ParseDouble(text.substr(at + 1), shot.seconds) && shot.seconds >= 0;
}

// Keeps references to the arguments and to the error string, so both must outlive it.
class ArgReader {
 public:
  ArgReader(const std::vector<std::string>& args, std::string& error)
      : args_(args), error_(error) {}
  bool done() const { return i_ >= args_.size(); }
  // Call only while done() is false; there is no range check here.
  const std::string& Next() { return args_[i_++]; }
  // Takes the next argument as it stands, even if it begins with a dash, so a negative number
  // reaches the option's own check.
  bool Value(const std::string& option, std::string& value) {
    if (done()) {
      error_ = option + " needs a value";
      return false;
    }
    value = Next();
    return true;
  }
  // Returns false so that a caller can report and leave in one statement.
  bool Fail(const std::string& option, const std::string& value, const std::string& expected) {
    error_ = option + " " + OneLine(value) + ": expected " + expected;
    return false;
  }

 private:
  const std::vector<std::string>& args_;
  std::string& error_;
  std::size_t i_ = 0;
};

std::string StepRangeText() {
  char text[64];
  std::snprintf(text, sizeof text, "seconds in [%g, %g]", static_cast<double>(kMinStepSeconds),
                static_cast<double>(Time::kMaxFrameDuration));
  return text;
}

// A headless run counts frames of --frame-dt: --seconds must give at least one and no more than
// the frame counter takes (1e18 s once overflowed into a run of no frames).
bool CheckRunLength(const Options& o, std::string& error) {
  if (!o.seconds) return true;
  // The division is sound because ParseOption refuses a frameDt below kMinStepSeconds. With the
  // default 1/60 s, 0.005 s rounds from 0.3 to 0 frames and is refused, while 0.01 s rounds from
  // 0.6 to 1 and passes.
  double frames = std::round(*o.seconds / static_cast<double>(o.frameDt));
  if (frames >= 1 && frames <= static_cast<double>(kMaxFrames)) return true;
  char text[160];
  std::snprintf(text, sizeof text, "--seconds %g: expected 1 to %ld frames of %g s (--frame-dt)",
                *o.seconds, kMaxFrames, static_cast<double>(o.frameDt));
  error = text;
  return false;
}

// Flags return at once, the assignment itself giving true; every name after them takes a value. A
// single-valued option given twice keeps the last value, while --watch and --screenshot add up.
bool ParseOption(const std::string& opt, ArgReader& in, Options& o) {
  std::string v;
  if (opt == "--headless") return o.headless = true;
  if (opt == "--touch") return o.touch = true;
  if (opt == "--stats") return o.stats = true;
  if (opt == "--quiet") return o.quiet = true;
  if (opt == "--trace-live") return o.traceLive = true;
  if (opt == "--version") return o.version = true;
  if (opt == "--help" || opt == "-h") return o.help = true;
  if (!in.Value(opt, v)) return false;
  // An empty string in these fields means "not given" to the code that reads them, so an empty
  // value would be silently ignored if it were let through.
  if (v.empty() && (opt == "--scene" || opt == "--input" || opt == "--trace" || opt == "--record" ||
                    opt == "--playback"))
    return in.Fail(opt, "\"\"", opt == "--scene" ? "a scene name, build index or file" : "a file");
  if (opt == "--scene") {
    o.scene = v;
  } else if (opt == "--seconds") {
    double s;
    if (!ParseDouble(v, s) || s <= 0) return in.Fail(opt, v, "a positive number of seconds");
    o.seconds = s;
  } else if (opt == "--frames") {
    long n;
    if (!ParseInt(v, n) || n <= 0 || n > kMaxFrames)
      return in.Fail(opt, v, "a number of frames in [1, " + std::to_string(kMaxFrames) + "]");
    o.frames = n;
  } else if (opt == "--frame-dt" || opt == "--fixed-dt") {
    // Checked as the float the engine gets: 1e-300 would become 0 and freeze time, and a frame
    // longer than the engine's cap would be clamped behind the script's back.
    double s;
    // A failed parse becomes 0, which is below kMinStepSeconds, so the range test refuses both
    // cases with the same message.
    float f = ParseDouble(v, s) ? static_cast<float>(s) : 0;
    if (!(f >= kMinStepSeconds && f <= Time::kMaxFrameDuration))
      return in.Fail(opt, v, StepRangeText());
    (opt == "--frame-dt" ? o.frameDt : o.fixedDt) = f;
  } else if (opt == "--input") {
    o.inputFile = v;
  } else if (opt == "--trace") {
    o.traceFile = v;
  } else if (opt == "--record") {
    o.recordFile = v;
  } else if (opt == "--playback") {
    o.playbackFile = v;
  } else if (opt == "--trace-every") {
    if (!ParseInt(v, o.traceEvery) || o.traceEvery <= 0)
      return in.Fail(opt, v, "a positive whole number");
  } else if (opt == "--watch") {
    // Kept as text; the expression is parsed during the game's setup, once the component types are
    // registered.
    o.watches.push_back(v);
  } else if (opt == "--data-dir") {
    o.dataDir = v;
  } else if (opt == "--content") {
    o.contentDir = v;
  } else if (opt == "--screenshot") {
    Screenshot shot;
    if (!ParseScreenshot(v, shot)) return in.Fail(opt, v, "FILE@SECONDS");
    o.screenshots.push_back(shot);
  } else if (opt == "--size") {
    if (!ParseSize(v, o.width, o.height))
      return in.Fail(opt, v,
                     "WIDTHxHEIGHT, each side 1 to " + std::to_string(kMaxSide) + ", at most " +
                         std::to_string(kMaxPixels) + " pixels (7680x4320)");
    // Tells SetupFrontend to use this size for the window instead of the stored one.
    o.sizeGiven = true;
  } else if (opt == "--seed") {
    if (!ParseInt(v, o.seed)) return in.Fail(opt, v, "a whole number");
  } else {
    return false;
  }
  return true;
}

// Must list the same names as ParseOption: one missing here is rejected as unknown, and one
// without a branch there would fail with no message.
bool IsKnown(const std::string& opt) {
  static const char* const kKnown[] = {
      "--headless",    "--touch",  "--version",  "--help",       "-h",           "--scene",
      "--seconds",     "--frames", "--frame-dt", "--fixed-dt",   "--input",      "--trace",
      "--trace-every", "--watch",  "--data-dir", "--screenshot", "--size",       "--seed",
      "--stats",       "--record", "--playback", "--content",    "--trace-live", "--quiet"};
  for (const char* k : kKnown) {
    if (opt == k) return true;
  }
  return false;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, Options& options, std::string& error) {
  ArgReader in(args, error);
  while (!in.done()) {
    const std::string& opt = in.Next();
    // Tested before a value is read, so that a misspelt name at the end is called unknown and not
    // said to need a value.
    if (!IsKnown(opt)) {
      error = "unknown argument " + OneLine(opt) + " (see --help)";
      return false;
    }
    if (!ParseOption(opt, in, options)) return false;
  }
  // Waits for the final frameDt: 0.02 s is one frame at the default step, but with --frame-dt 0.1
  // it rounds from 0.2 to none, wherever that option stands.
  if (!CheckRunLength(options, error)) return false;
  if (options.seconds && options.frames) {
    error = "--seconds and --frames are alternatives; give one";
    return false;
  }
  // Both would switch the same bicycles, to opposite states.
  if (!options.recordFile.empty() && !options.playbackFile.empty()) {
    error = "--record and --playback are alternatives; give one";
    return false;
  }
  if (options.traceLive && options.traceFile.empty()) {
    error = "--trace-live needs --trace FILE";
    return false;
  }
  // Without either length Game::Impl::Finished never reports the end, and a headless run has no
  // window to close. --help and --version are let through without one.
  if (options.headless && !options.seconds && !options.frames && !options.help &&
      !options.version) {
    error = "--headless needs --seconds or --frames to know when to stop";
    return false;
  }
  return true;
}

// A string literal, so the caller frees nothing. The list of options is kept in step with IsKnown
// by hand.
const char* UsageText() {
  return "usage: bikegame [--scene NAME|INDEX|FILE.json] [--headless] [--seconds S | --frames N]\n"
         "                [--frame-dt S] [--fixed-dt S] [--input FILE] [--trace FILE]\n"
         "                [--trace-every N] [--trace-live] [--watch EXPR]... [--data-dir DIR]\n"
         "                [--content DIR] [--screenshot FILE@SECONDS]... [--size WxH]\n"
         "                [--seed N] [--touch] [--stats] [--quiet]\n"
         "                [--record FILE | --playback FILE] [--version] [--help]\n"
         "The game's log goes to log.txt in the data folder (see --data-dir) and to the\n"
         "terminal; --quiet keeps the terminal to errors.\n"
         "--content DIR reads the scenes, templates, animations and sounds from DIR (so does the\n"
         "environment variable BIKEGAME_CONTENT); without either the program looks next to\n"
         "itself: ../share/bikegame (installed), then content/ (the build tree).\n"
         "--trace-live writes each trace line to the file as its frame ends (a program that\n"
         "drives the window waits on them); without it the trace appears whole at the end.\n"
         "--stats prints, at the end of the run, the median, 95th and 99th percentile of the\n"
         "frame time and of its physics, game component, animation and rendering parts, and\n"
         "the peak memory.\n"
         "--record writes the ride of the bicycle the player rides (also from the menu into\n"
         "the ride; a run without one fails) as a recording (JSON) that scene data plays\n"
         "back: an asset {\"type\": \"RideRecording\", \"name\": ...,\n"
         "\"file\": \"recordings/NAME.json\"} named by the controller's\n"
         "wayPointSystem.recording, with recordingState Playback. Playback counts frames from\n"
         "the start of the run, so record from the start of the scene it plays in.\n"
         "--playback plays such a recording on the bicycles of the scene instead of live input\n"
         "(in a ride scene, on the bicycle it activates), with no scene file naming it.\n";
}

}  // namespace bg
