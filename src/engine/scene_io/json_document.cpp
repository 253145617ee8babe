/*
 * Reads JSON text into documents and reports what fails as one-line SceneErrors. ParseJsonDocument
 * hands nlohmann a callback that feeds PathTracker, a stack of the open containers, so that a
 * failure can ask it for the pointer of the spot reached. PointerJoin escapes keys for the tracker
 * and for JsonPath alike. The SceneError constructors flatten the finished message, so callers may
 * pass raw text.
 */
#include "engine/scene_io/json_document.h"

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

namespace bg {

namespace {

// Messages are one line whatever the file holds.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return text;
}

// A pointer into a very deep document would fill the screen: keep its first steps and its end.
std::string Shortened(const std::string& pointer) {
  constexpr std::size_t kHead = 8, kTail = 2;
  std::vector<std::size_t> slashes;
  for (std::size_t i = 0; i < pointer.size(); ++i) {
    if (pointer[i] == '/') slashes.push_back(i);
  }
  // Up to 8 + 2 + 1 = 11 steps stay whole, since swapping a single step for "..." gains little.
  // With 12 steps the cuts fall at slashes[8] and slashes[10]: steps 1 to 8, 11 and 12 remain.
  // Each slash starts a step because PointerJoin writes a slash inside a key as ~1.
  if (slashes.size() <= kHead + kTail + 1) return pointer;
  return pointer.substr(0, slashes[kHead]) + "/..." +
         pointer.substr(slashes[slashes.size() - kTail]);
}

std::string Compose(const std::string& file, const std::string& pointer,
                    const std::string& message) {
  return OneLine(file + ": " + (pointer.empty() ? "/" : Shortened(pointer)) + ": " + message);
}

// Follows the parser through the document so that a duplicate key or a syntax error can be
// reported with the JSON Pointer of where it happened.
class PathTracker {
 public:
  explicit PathTracker(const std::string& file) : file_(file) {}

  bool OnEvent(nlohmann::json::parse_event_t event, const nlohmann::json& parsed) {
    using E = nlohmann::json::parse_event_t;
    switch (event) {
      case E::object_start:
        frames_.emplace_back(false);
        break;
      case E::array_start:
        frames_.emplace_back(true);
        break;
      case E::key:
        OnKey(parsed.get<std::string>());
        break;
      case E::object_end:
      case E::array_end:
        // Pop first: the closed container is itself an element of its parent, so the parent's
        // count must move on. After "[[1]," the outer count is 1.
        frames_.pop_back();
        ElementDone();
        break;
      case E::value:
        ElementDone();
        break;
    }
    // nlohmann discards a value when the callback returns false, so this keeps everything.
    return true;
  }

  std::string Pointer() const {
    std::string pointer;
    // Walks from the root inwards. Inside {"objects": [{}, {"name": the frames give
    // /objects/1/name; an object whose first key is still to come adds nothing, so the pointer
    // names the object itself.
    for (const Frame& f : frames_) {
      if (f.array) pointer = PointerJoin(pointer, f.count);
      if (!f.array && f.hasKey) pointer = PointerJoin(pointer, f.key);
    }
    return pointer;
  }

 private:
  struct Frame {
    explicit Frame(bool isArray) : array(isArray) {}
    bool array = false;
    std::size_t count = 0;  // arrays: index of the element being read
    bool hasKey = false;    // objects: key of the member being read
    std::string key;
    std::set<std::string> keys;
  };

  void OnKey(std::string key) {
    Frame& top = frames_.back();
    // Set before the duplicate check, so that the pointer in the error ends with the repeated key.
    top.key = key;
    top.hasKey = true;
    // nlohmann keeps the last of two equal keys; silently dropping the first hides mistakes.
    if (!top.keys.insert(std::move(key)).second) {
      throw SceneError(file_, Pointer(), "key given twice in one object");
    }
  }

  void ElementDone() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
  }

  const std::string& file_;
  std::vector<Frame> frames_;
};

// Line and column (from 1) of the first `token` outside a string in `text`, as "line L, column
// C"; the parser reports a number too big for a double without its position.
std::string PositionOf(const std::string& text, const std::string& token) {
  std::size_t line = 1, column = 1;
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      // Strings are skipped whole, so in {"1e400": 1e400} the key does not match and the answer is
      // column 11. Columns count bytes.
      inString = true;
    } else if (text.compare(i, token.size(), token) == 0) {
      return "line " + std::to_string(line) + ", column " + std::to_string(column);
    }
    if (c == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "an unknown position";
}

// "number overflow parsing '1e400'" -> "1e400".
std::string OverflowingNumber(const std::string& what) {
  const std::size_t open = what.find('\'');
  const std::size_t close = what.rfind('\'');
  if (open == std::string::npos || close <= open) return "";
  return what.substr(open + 1, close - open - 1);
}

std::string SyntaxMessage(const nlohmann::json::parse_error& e) {
  std::string what = e.what();
  const std::string marker = "parse error ";
  // Cuts the library's "[json.exception...]" prefix, leaving "broken JSON at line ...". Without
  // the marker the text stays whole.
  std::size_t at = what.find(marker);
  if (at != std::string::npos) what = what.substr(at + marker.size());
  return "broken JSON " + what;
}

}  // namespace

SceneError::SceneError(const std::string& file, const std::string& pointer,
                       const std::string& message)
    : std::runtime_error(Compose(file, pointer, message)) {}

SceneError::SceneError(const std::string& file, const std::string& message)
    : std::runtime_error(OneLine(file + ": " + message)) {}

std::string PointerJoin(const std::string& base, std::string_view key) {
  std::string out = base;
  out += '/';
  // One pass over the key, so the ~ of an escape is not escaped again: "a/b~c" becomes "a~1b~0c".
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

std::string PointerJoin(const std::string& base, std::size_t index) {
  return base + "/" + std::to_string(index);
}

void JsonPath::AppendTo(std::string& out) const {
  // Parents write first, which puts the steps in order from the root; this recurses once per
  // level.
  if (parent_) parent_->AppendTo(out);
  if (whole_) out += *whole_;
  if (!key_.empty()) out = PointerJoin(out, key_);
  if (index_ != kNoIndex) out = PointerJoin(out, index_);
}

std::string JsonPath::str() const {
  std::string out;
  AppendTo(out);
  return out;
}

std::string DescribeJson(const nlohmann::json& value) {
  if (value.is_object()) return "an object";
  if (value.is_array())
    return "an array of " + std::to_string(value.size()) +
           (value.size() == 1 ? " element" : " elements");
  std::string text = value.dump();
  constexpr std::size_t kMaxShown = 40;
  if (text.size() > kMaxShown) text = text.substr(0, kMaxShown) + "...";
  return text;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // An empty file passes: it sets failbit on `buffer`, not badbit on `in`, and gives an empty
  // text.
  if (in.bad()) return false;
  text = buffer.str();
  return true;
}

nlohmann::json ParseJsonDocument(const std::string& text, const std::string& file) {
  // Shared because the parser takes the callback as a copyable std::function: all copies must
  // update the one tracker that the catch clauses read.
  auto tracker = std::make_shared<PathTracker>(file);
  auto callback = [tracker, &file](int depth, nlohmann::json::parse_event_t event,
                                   nlohmann::json& parsed) {
    using E = nlohmann::json::parse_event_t;
    // `depth` counts the containers already open, so 1000 levels pass and the next is refused. The
    // check runs before OnEvent pushes a frame, so the pointer names the refused container.
    if ((event == E::object_start || event == E::array_start) && depth >= kMaxJsonDepth) {
      throw SceneError(file, tracker->Pointer(),
                       "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    return tracker->OnEvent(event, parsed);
  };
  try {
    return nlohmann::json::parse(text, callback);
  } catch (const nlohmann::json::parse_error& e) {
    throw SceneError(file, tracker->Pointer(), SyntaxMessage(e));
  } catch (const nlohmann::json::out_of_range& e) {
    const std::string number = OverflowingNumber(e.what());
    throw SceneError(
        file, tracker->Pointer(),
        "number " + number + " at " + PositionOf(text, number) + " is too big for a double");
  }
}

}  // namespace bg
