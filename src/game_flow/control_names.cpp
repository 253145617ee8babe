#include "game_flow/control_names.h"

#include <algorithm>
#include <cctype>

namespace bg {
namespace {

bool ControlFromName(std::string_view name, Control& control) {
  for (int i = 0; i < kControlCount; ++i) {
    if (ControlName(static_cast<Control>(i)) == name) {
      control = static_cast<Control>(i);
      return true;
    }
  }
  return false;
}

bool IsLetter(Key key) {
  const std::string_view name = KeyName(key);
  return name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]));
}

bool IsArrow(Key key) {
  return key == Key::Up || key == Key::Down || key == Key::Left || key == Key::Right;
}

// "A", "A and D", "A, S and D".
std::string Listed(const std::vector<std::string_view>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

bool SentenceStart(const std::string& out) {
  std::size_t i = out.size();
  while (i > 0 && out[i - 1] == ' ')
    --i;
  return i == 0 || out[i - 1] == '.' || out[i - 1] == '!' || out[i - 1] == '?' ||
         out[i - 1] == '\n';
}

}  // namespace

void ControlWord::Describe(Fields<ControlWord>& f) {
  f("name", &ControlWord::name)("controls", &ControlWord::controls);
  f("keyboard", &ControlWord::keyboard)("gamepad", &ControlWord::gamepad);
  f("touch", &ControlWord::touch);
}

void ControlNames::Describe(Fields<ControlNames>& f) {
  f("words", &ControlNames::words);
}

bool ControlNames::Validate(const ControlNames& names, std::string& where, std::string& error) {
  for (std::size_t i = 0; i < names.words.size(); ++i) {
    const ControlWord& w = names.words[i];
    for (std::size_t k = 0; k < w.controls.size(); ++k) {
      Control c;
      if (ControlFromName(w.controls[k], c)) continue;
      where = "/words/" + std::to_string(i) + "/controls/" + std::to_string(k);
      error = "no control is named \"" + w.controls[k] + "\"";
      return false;
    }
    if (w.name.empty()) {
      where = "/words/" + std::to_string(i) + "/name";
      error = "a word needs the name texts write in braces";
      return false;
    }
  }
  return true;
}

const ControlNames* ControlNames::Of(const Scene& scene) {
  return scene.FindObjectOfType<ControlNames>(true);
}

std::string ControlNames::KeyboardWords(const std::vector<ControlKeys>& keys) {
  std::vector<std::string_view> first;
  bool letters = true, arrows = keys.size() == 4;
  for (const ControlKeys& k : keys) {
    if (k.first != Key::Unknown) first.push_back(KeyName(k.first));
    letters = letters && IsLetter(k.first);
    arrows = arrows && IsArrow(k.second);
  }
  if (keys.size() == 1) {
    const ControlKeys& k = keys[0];
    if (k.first == Key::Unknown)
      return k.second == Key::Unknown ? "" : std::string(KeyName(k.second));
    return k.second == Key::Unknown
               ? std::string(KeyName(k.first))
               : std::string(KeyName(k.first)) + " or " + std::string(KeyName(k.second));
  }
  std::string out;
  if (letters && keys.size() > 2) {
    for (std::string_view n : first)
      out += n;
  } else {
    out = Listed(first);
  }
  if (arrows) out += " or the arrow keys";
  return out;
}

void ControlNames::Word(std::string_view name, std::string& out) const {
  const auto it = std::find_if(words.begin(), words.end(),
                               [&](const ControlWord& w) { return w.name == name; });
  const InputMode mode = input() ? input()->mode() : InputMode::Keyboard;
  const bool capital = SentenceStart(out);
  const std::size_t start = out.size();
  if (it == words.end()) {
    out.append("{").append(name).append("}");
    return;
  }
  if (mode == InputMode::Gamepad) {
    out += it->gamepad;
  } else if (mode == InputMode::Touch) {
    out += it->touch;
  } else if (it->controls.empty() || !input()) {
    out += it->keyboard;
  } else {
    std::vector<ControlKeys> keys;
    for (const std::string& c : it->controls) {
      Control control{};
      if (ControlFromName(c, control)) keys.push_back(input()->KeysOf(control));
    }
    out += KeyboardWords(keys);
  }
  if (capital && out.size() > start)
    out[start] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[start])));
}

void ControlNames::Expand(std::string_view text, std::string& out) const {
  out.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('{', at);
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      out.append(text.substr(at));
      return;
    }
    out.append(text.substr(at, open - at));
    Word(text.substr(open + 1, close - open - 1), out);
    at = close + 1;
  }
}

uint64_t ControlNames::version() const {
  const Input* in = input();
  if (!in) return 0;
  uint64_t v = static_cast<uint64_t>(in->mode()) + 1;
  for (int i = 0; i < kControlCount; ++i) {
    const ControlKeys k = in->KeysOf(static_cast<Control>(i));
    v = v * 1000003u + static_cast<uint64_t>(k.first) * 131u + static_cast<uint64_t>(k.second);
  }
  return v;
}

}  // namespace bg
