/*
 * Colours are kept by name in one class-wide table that outlives scenes, while the PreferenceStore
 * strategy bypasses it and goes to the store directly. OnCreate sets up the shared state, reading
 * the colour file for the first File component, and OnEnable hands the saved colour to the picker.
 * OnDisable takes the picker's colour back and OnDestroy writes the file, so the disable has to
 * come first for that colour to reach the disk. Of the two flags that steer writing, dirty_ marks
 * a table change and fileChanged_ a change that concerns the file.
 */
#include "game_flow/color_persistence.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>

#include "game_flow/pref_keys.h"
#include "game_flow/stored_values.h"
#include "platform/device.h"
#include "platform/prefs.h"

namespace bg {
namespace {

constexpr std::string_view kType = "ColorPersistence";
// 100-nanosecond ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t kTicksAtUnixEpoch = 621355968000000000;
constexpr double kSameColor = 1e-10;  // squared distance below which two colours are equal

std::string Base64(const unsigned char* bytes, std::size_t n) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < n; i += 3) {
    // Bytes past the end count as 0 and are never read; the '=' signs below mark them. Eight bytes
    // make groups of 3, 3 and 2, so 12 characters, the last of them '='.
    const uint32_t b0 = bytes[i], b1 = i + 1 < n ? bytes[i + 1] : 0,
                   b2 = i + 2 < n ? bytes[i + 2] : 0;
    const uint32_t triple = (b0 << 16) | (b1 << 8) | b2;
    out += kAlphabet[(triple >> 18) & 63];
    out += kAlphabet[(triple >> 12) & 63];
    out += i + 1 < n ? kAlphabet[(triple >> 6) & 63] : '=';
    out += i + 2 < n ? kAlphabet[triple & 63] : '=';
  }
  return out;
}

double SquaredDistance(Color a, Color b) {
  const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da;
}

}  // namespace

void ColorPersistence::Describe(Fields<ColorPersistence>& f) {
  f("saveName", &ColorPersistence::saveName)("saveStrategy", &ColorPersistence::saveStrategy);
  f("picker", &ColorPersistence::picker);
}

std::string ColorPersistence::DefaultSaveName() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const int64_t unixTicks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
  // tm_gmtoff is in seconds, and a second holds 10,000,000 ticks: an offset of one hour adds
  // 36,000,000,000, turning the UTC count into local time.
  const int64_t ticks = kTicksAtUnixEpoch + unixTicks + int64_t{local.tm_gmtoff} * 10'000'000;
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i)
    bytes[i] = static_cast<unsigned char>(static_cast<uint64_t>(ticks) >> (8 * i));
  return Base64(bytes, sizeof bytes);
}

void ColorPersistence::ForgetSavedColors() {
  table_.reset();
  index_.clear();
  path_.clear();
  loaded_ = false;
  dirty_ = false;
  fileChanged_ = false;
  fileUnreadable_ = false;
  unreadableSaid_ = false;
}

// The pointer leads into the vector, so it holds only until the next Add, which may move the rows.
// The index keeps places rather than pointers for the same reason.
ColorPersistence::SavedColor* ColorPersistence::Find(const std::string& name) {
  auto it = index_.find(name);
  return table_ && it != index_.end() ? &(*table_)[it->second] : nullptr;
}

// Callers check with Find first: emplace ignores a name it already has, so a duplicate row would
// be unreachable by name yet could still be formatted into the file. The name is indexed before
// the move empties the entry.
void ColorPersistence::Add(SavedColor entry) {
  if (!table_) table_ = std::make_unique<std::vector<SavedColor>>();
  index_.emplace(entry.name, table_->size());
  table_->push_back(std::move(entry));
}

std::string ColorPersistence::FormatColorFile(const std::vector<SavedColor>& entries) {
  std::string text;
  for (const SavedColor& e : entries) {
    if (!e.inFile) continue;
    if (!text.empty()) text += "\r\n";
    text += e.name + ColorToHex(e.color);
  }
  return text;
}

std::vector<ColorPersistence::SavedColor> ColorPersistence::ParseColorFile(std::string_view text,
                                                                           int& skipped,
                                                                           int& firstSkipped) {
  std::vector<SavedColor> entries;
  std::unordered_map<std::string_view, std::size_t> places;  // names point into `text`
  skipped = 0;
  firstSkipped = 0;
  int lineNumber = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    ++lineNumber;
    // The last '#' splits the line, so a name may hold one itself: in "a#b" followed by colour
    // text, the name is "a#b".
    const std::size_t hash = line.rfind('#');
    const std::optional<Color> color =
        hash == std::string_view::npos ? std::nullopt : ColorFromHex(line.substr(hash));
    if (color) {
      const std::string_view name = line.substr(0, hash);
      auto [place, added] = places.try_emplace(name, entries.size());
      if (added) {
        entries.push_back({std::string(name), *color, true});
      } else {
        entries[place->second].color = *color;
      }
    } else if (!line.empty() && ++skipped == 1) {
      firstSkipped = lineNumber;
    }
    // Leaving here keeps text[end] below from reading past the end. A text that ends in a line
    // break gets one more pass with an empty line, which is not counted as skipped.
    if (end == text.size()) break;
    // CR LF is one line break.
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return entries;
}

void ColorPersistence::OnCreate() {
  picker = GetComponent<ColorPicker>();
  if (!picker) LogFrom(*this, kType, "no ColorPicker on this object; nothing is saved or restored");
  SharedSetUp();
}

// Repeated calls do nothing more once the parts are in place. loaded_ is set whatever the read
// gave, so a missing or unreadable file is not tried again until ForgetSavedColors.
void ColorPersistence::SharedSetUp() {
  if (path_.empty()) {
    if (const Device* device = engine().services().device)
      path_ = device->dataFolder() + "/" + std::string(kFileName);
  }
  if (!table_) table_ = std::make_unique<std::vector<SavedColor>>();
  if (saveStrategy == ColorSaveStrategy::File && !loaded_) {
    ReadColorFile();
    loaded_ = true;
  }
}

// A file that is there but cannot be read is left as it is for the whole run: writing the table
// without its colours would lose them.
void ColorPersistence::ReadColorFile() {
  const Device* device = engine().services().device;
  std::string text;
  const TextRead read =
      device && !path_.empty() ? device->ReadTextFile(path_, text) : TextRead::Missing;
  if (read == TextRead::Unreadable) {
    fileUnreadable_ = true;
    Log("ColorPersistence: " + std::string(kFileName) +
        " in the data folder cannot be read (see above); it is kept as it is and colours "
        "changed in this run are not saved to it");
    return;
  }
  if (read == TextRead::Missing) {
    Log("ColorPersistence: no readable " + std::string(kFileName) +
        " in the data folder yet; starting without saved colours");
    return;
  }
  int skipped = 0, firstSkipped = 0;
  for (SavedColor& entry : ParseColorFile(text, skipped, firstSkipped)) {
    if (!Find(entry.name)) Add(std::move(entry));
  }
  if (skipped > 0) {
    Log("ColorPersistence: " + std::string(kFileName) + " has " + std::to_string(skipped) +
        " line(s) that are not a name and a colour, first line " + std::to_string(firstSkipped) +
        "; skipped");
  }
}

void ColorPersistence::OnEnable() {
  // The table is gone after ForgetSavedColors, so a component enabled again later rebuilds it
  // here.
  if (!table_) SharedSetUp();
  Color color;
  if (LoadColor(color) && picker) picker->SetColor(color);
}

// The picker may already be destroyed when its object goes (components go in order); it stays
// readable until the scene is gone, and its colour is the one to save.
void ColorPersistence::OnDisable() {
  if (picker) SaveColor(picker->currentColor());
}

// Any File component writes the whole table, including what others changed; components with
// another strategy leave dirty_ set for it.
void ColorPersistence::OnDestroy() {
  if (dirty_ && saveStrategy == ColorSaveStrategy::File) WriteColorFile();
}

// A failed write keeps the table dirty, so the next File component that goes tries again.
void ColorPersistence::WriteColorFile() {
  Device* device = engine().services().device;
  if (!device || !table_ || path_.empty()) return;
  if (fileUnreadable_) {
    // Session colours alone set dirty_ but not fileChanged_, and then the file misses nothing, so
    // nothing is said. Otherwise the message appears once, and fileChanged_ stays set so that
    // unsavedFileColors keeps reporting it.
    if (!fileChanged_ || unreadableSaid_) return;
    unreadableSaid_ = true;
    Log("ColorPersistence: could not write " + std::string(kFileName) +
        ": it could not be read when the game started and is kept as it is; the colours stay "
        "in memory for this run");
    return;
  }
  if (device->WriteTextFile(path_, FormatColorFile(*table_))) {
    dirty_ = false;
    fileChanged_ = false;
  } else {
    Log("ColorPersistence: could not write " + std::string(kFileName) +
        " in the data folder; the colours stay in memory for this run");
  }
}

bool ColorPersistence::LoadColor(Color& color) const {
  color = {0, 0, 0, 1};
  if (saveStrategy == ColorSaveStrategy::PreferenceStore) {
    const Prefs* prefs = engine().services().prefs;
    const std::string key = pref_keys::ColorKey(saveName);
    if (!prefs || !prefs->HasKey(key)) return false;
    const std::string text = prefs->GetString(key);
    const std::optional<Color> stored = ColorFromHex(text);
    if (!stored) {
      LogFrom(*this, kType,
              "the stored \"" + key + "\" \"" + text + "\" is not a colour; keeping the picker's");
      return false;
    }
    color = *stored;
    return true;
  }
  const SavedColor* saved = Find(saveName);
  if (saved) color = saved->color;
  return saved != nullptr;
}

void ColorPersistence::SaveColor(Color color) {
  if (saveStrategy == ColorSaveStrategy::PreferenceStore) {
    if (Prefs* prefs = engine().services().prefs)
      prefs->SetString(pref_keys::ColorKey(saveName), ColorToHex(color));
    return;
  }
  const bool toFile = saveStrategy == ColorSaveStrategy::File;
  SavedColor* e = Find(saveName);
  if (!e) {
    Add({saveName, color, toFile});
    dirty_ = true;
    fileChanged_ = fileChanged_ || toFile;
    return;
  }
  // A colour within the threshold leaves the row and the flags alone, so disabling a component
  // whose colour did not change causes no file write.
  if (SquaredDistance(e->color, color) >= kSameColor) {
    e->color = color;
    dirty_ = true;
    fileChanged_ = fileChanged_ || e->inFile;
  }
  // A row first saved by a SessionOnly component joins the file once a File component saves the
  // same name, even with an equal colour. Nothing sets inFile back to false.
  if (toFile && !e->inFile) {
    e->inFile = true;
    dirty_ = true;
    fileChanged_ = true;
  }
}

void ColorPersistence::Log(std::string_view line) const {
  if (Device* device = engine().services().device) device->Log(line);
}

}  // namespace bg
