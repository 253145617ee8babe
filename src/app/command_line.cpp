#include "app/command_line.h"

#include <charconv>
#include <cmath>

namespace bg {
namespace {

bool ParseDouble(const std::string& text, double& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

template <class Int>
bool ParseInt(const std::string& text, Int& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseSize(const std::string& text, int& w, int& h) {
  std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseInt(text.substr(0, x), w) && ParseInt(text.substr(x + 1), h) && w > 0 && h > 0 &&
         w <= 16384 && h <= 16384;
}

bool ParseScreenshot(const std::string& text, Screenshot& shot) {
  std::size_t at = text.rfind('@');
  if (at == std::string::npos || at == 0) return false;
  shot.file = text.substr(0, at);
  return ParseDouble(text.substr(at + 1), shot.seconds) && shot.seconds >= 0;
}

class ArgReader {
 public:
  ArgReader(const std::vector<std::string>& args, std::string& error)
      : args_(args), error_(error) {}
  bool done() const { return i_ >= args_.size(); }
  const std::string& Next() { return args_[i_++]; }
  bool Value(const std::string& option, std::string& value) {
    if (done()) {
      error_ = option + " needs a value";
      return false;
    }
    value = Next();
    return true;
  }
  bool Fail(const std::string& option, const std::string& value, const char* expected) {
    error_ = option + " " + value + ": expected " + expected;
    return false;
  }

 private:
  const std::vector<std::string>& args_;
  std::string& error_;
  std::size_t i_ = 0;
};

bool ParseOption(const std::string& opt, ArgReader& in, Options& o) {
  std::string v;
  if (opt == "--headless") return o.headless = true;
  if (opt == "--touch") return o.touch = true;
  if (opt == "--version") return o.version = true;
  if (opt == "--help" || opt == "-h") return o.help = true;
  if (!in.Value(opt, v)) return false;
  if (opt == "--scene") {
    o.scene = v;
  } else if (opt == "--seconds") {
    double s;
    if (!ParseDouble(v, s) || s <= 0) return in.Fail(opt, v, "a positive number of seconds");
    o.seconds = s;
  } else if (opt == "--frames") {
    long n;
    if (!ParseInt(v, n) || n <= 0) return in.Fail(opt, v, "a positive number of frames");
    o.frames = n;
  } else if (opt == "--frame-dt" || opt == "--fixed-dt") {
    double s;
    if (!ParseDouble(v, s) || s <= 0 || s > 1) return in.Fail(opt, v, "seconds in (0, 1]");
    (opt == "--frame-dt" ? o.frameDt : o.fixedDt) = static_cast<float>(s);
  } else if (opt == "--input") {
    o.inputFile = v;
  } else if (opt == "--trace") {
    o.traceFile = v;
  } else if (opt == "--trace-every") {
    if (!ParseInt(v, o.traceEvery) || o.traceEvery <= 0)
      return in.Fail(opt, v, "a positive whole number");
  } else if (opt == "--watch") {
    o.watches.push_back(v);
  } else if (opt == "--data-dir") {
    o.dataDir = v;
  } else if (opt == "--screenshot") {
    Screenshot shot;
    if (!ParseScreenshot(v, shot)) return in.Fail(opt, v, "FILE@SECONDS");
    o.screenshots.push_back(shot);
  } else if (opt == "--size") {
    if (!ParseSize(v, o.width, o.height)) return in.Fail(opt, v, "WIDTHxHEIGHT");
  } else if (opt == "--seed") {
    if (!ParseInt(v, o.seed)) return in.Fail(opt, v, "a whole number");
  } else {
    return false;
  }
  return true;
}

bool IsKnown(const std::string& opt) {
  static const char* const kKnown[] = {
      "--headless",    "--touch",  "--version",  "--help",       "-h",      "--scene",
      "--seconds",     "--frames", "--frame-dt", "--fixed-dt",   "--input", "--trace",
      "--trace-every", "--watch",  "--data-dir", "--screenshot", "--size",  "--seed"};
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
    if (!IsKnown(opt)) {
      error = "unknown argument " + opt + " (see --help)";
      return false;
    }
    if (!ParseOption(opt, in, options)) return false;
  }
  if (options.seconds && options.frames) {
    error = "--seconds and --frames are alternatives; give one";
    return false;
  }
  if (options.headless && !options.seconds && !options.frames && !options.help &&
      !options.version) {
    error = "--headless needs --seconds or --frames to know when to stop";
    return false;
  }
  return true;
}

const char* UsageText() {
  return "usage: bikegame [--scene NAME|INDEX|FILE.json] [--headless] [--seconds S | --frames N]\n"
         "                [--frame-dt S] [--fixed-dt S] [--input FILE] [--trace FILE]\n"
         "                [--trace-every N] [--watch EXPR]... [--data-dir DIR]\n"
         "                [--screenshot FILE@SECONDS]... [--size WxH] [--seed N] [--touch]\n"
         "                [--version] [--help]\n";
}

}  // namespace bg
