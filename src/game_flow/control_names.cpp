/*
 * Expand replaces each braced name in a text through Word, which picks the wording for the input
 * mode and leaves unknown names in braces for a last pass that names keys. The number from version
 * tells when the mode or the keys have changed, and NamedControlsText uses it to return its
 * previous result instead of expanding again.
 */
#include "game_flow/control_names.h"

#include <algorithm>
#include <cctype>

namespace bg {
namespace {

// Trailing spaces are skipped: after "Stop. " the answer is true, after "Press " false, and for an
// empty text true.
bool SentenceStart(const std::string& out) {
  std::size_t i = out.size();
  while (i > 0 && out[i - 1] == ' ')
    --i;
  return i == 0 || out[i - 1] == '.' || out[i - 1] == '!' || out[i - 1] == '?' ||
         out[i - 1] == '\n';
}

}  // namespace

void ControlWord::Describe(Fields<ControlWord>& f) {
  f("name", &ControlWord::name)("keyboard", &ControlWord::keyboard);
  f("gamepad", &ControlWord::gamepad)("touch", &ControlWord::touch);
}

void ControlNames::Describe(Fields<ControlNames>& f) {
  f("words", &ControlNames::words);
}

// Stops at the first nameless word; if that is the third one, where becomes "/words/2/name".
bool ControlNames::Validate(const ControlNames& names, std::string& where, std::string& error) {
  for (std::size_t i = 0; i < names.words.size(); ++i) {
    if (!names.words[i].name.empty()) continue;
    where = "/words/" + std::to_string(i) + "/name";
    error = "a word needs the name texts write in braces";
    return false;
  }
  return true;
}

const ControlNames* ControlNames::Of(const Scene& scene) {
  return scene.FindObjectOfType<ControlNames>(true);
}

void ControlNames::Word(std::string_view name, std::string& out) const {
  const auto it = std::find_if(words.begin(), words.end(),
                               [&](const ControlWord& w) { return w.name == name; });
  const Input* in = input();
  const InputMode mode = in ? in->mode() : InputMode::Keyboard;
  // Taken before anything is appended, since it judges by the end of out.
  const bool capital = SentenceStart(out);
  const std::size_t start = out.size();
  if (it == words.end()) {
    // Left for the keys in force: a control's own name.
    out.append("{").append(name).append("}");
  } else if (mode == InputMode::Gamepad) {
    out += it->gamepad;
  } else if (mode == InputMode::Touch) {
    out += it->touch;
  } else {
    out += in ? WithKeysInForce(it->keyboard, *in) : it->keyboard;
  }
  if (capital && out.size() > start && out[start] != '{')
    out[start] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[start])));
}

void ControlNames::Expand(std::string_view text, std::string& out) const {
  out.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('{', at);
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    // A brace without its partner is no name: the rest is copied as it stands.
    if (close == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    out.append(text.substr(at, open - at));
    Word(text.substr(open + 1, close - open - 1), out);
    at = close + 1;
  }
  if (const Input* in = input(); in && out.find('{') != std::string::npos)
    out = WithKeysInForce(out, *in);
}

uint64_t ControlNames::version() const {
  const Input* in = input();
  if (!in) return 0;
  uint64_t v = static_cast<uint64_t>(in->mode()) + 1;
  for (int i = 0; i < kControlCount; ++i) {
    const ControlKeys k = in->KeysOf(static_cast<Control>(i));
    // Multiplying at every step makes the order count, so swapping the keys of two controls
    // normally changes the number; overflow just wraps.
    v = v * 1000003u + static_cast<uint64_t>(k.first) * 131u + static_cast<uint64_t>(k.second);
  }
  return v;
}

const std::string& NamedControlsText::For(std::string_view text, const ControlNames* names,
                                          const Input& input) {
  if (!names) return keys_.For(text, input);
  const uint64_t version = names->version();
  // made_ covers the first call, when version_ 0 and an empty source_ could match although nothing
  // has been made yet.
  if (made_ && version == version_ && source_ == text) return text_;
  made_ = true;
  version_ = version;
  source_.assign(text);
  names->Expand(text, text_);
  return text_;
}

}  // namespace bg
