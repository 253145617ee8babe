// Saves and restores a colour picker's colour under a name: in memory for the run, in the colour
// file of the data folder, or in the preference store.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/color_picker.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace bg {

enum class ColorSaveStrategy { SessionOnly = 0, File = 1, PreferenceStore = 2 };
BG_ENUM_NAMES(ColorSaveStrategy, SessionOnly, File, PreferenceStore);

class ColorPersistence : public Component {
 public:
  // Until scene data names it, each component gets its own name from the local time.
  std::string saveName = DefaultSaveName();
  ColorSaveStrategy saveStrategy = ColorSaveStrategy::SessionOnly;
  ColorPicker* picker = nullptr;  // the picker on the same object, found at creation

  static constexpr std::string_view kFileName = "FCP_SavedColors.txt";

  // One saved colour of the shared table. `inFile` marks what the colour file may hold:
  // entries read from it or saved by a File component, never SessionOnly colours.
  struct SavedColor {
    std::string name;
    Color color;
    bool inFile = false;
  };

  void SaveColor(Color color);
  // The saved colour, or nothing (`color` then opaque black).
  bool LoadColor(Color& color) const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The shared table, for as long as the application runs (scene changes keep it).
  static const std::vector<SavedColor>* savedColors() { return table_.get(); }
  static const std::string& savedColorsPath() { return path_; }
  static bool savedColorsLoaded() { return loaded_; }
  static bool savedColorsDirty() { return dirty_; }
  // Colours meant for the colour file that are not in it: its write failed, or it was left
  // alone because it could not be read (the program's exit status says so).
  static bool unsavedFileColors() { return fileChanged_; }
  // What ends with the application: a restart (tests, and the program between runs).
  static void ForgetSavedColors();

  // The colour file's text: one line per name and colour text, CR LF between lines.
  static std::string FormatColorFile(const std::vector<SavedColor>& entries);
  // Lines (ending in CR LF, LF or CR) whose text after the last '#' is colour text; a name
  // given twice keeps its first place and its last colour. `skipped` counts the other lines
  // that held text, `firstSkipped` is the first one's number (1-based). Linear in the text.
  static std::vector<SavedColor> ParseColorFile(std::string_view text, int& skipped,
                                                int& firstSkipped);

  static std::string DefaultSaveName();
  static void Describe(Fields<ColorPersistence>& f);

 private:
  void SharedSetUp();
  void ReadColorFile();
  void WriteColorFile();
  void Log(std::string_view line) const;
  static SavedColor* Find(const std::string& name);
  static void Add(SavedColor entry);

  static inline std::unique_ptr<std::vector<SavedColor>> table_;
  static inline std::unordered_map<std::string, std::size_t> index_;  // name -> place in table_
  static inline std::string path_;
  static inline bool loaded_ = false;
  static inline bool dirty_ = false;
  static inline bool fileChanged_ = false;
  // The file was there but could not be read: writing this run's table would lose the rest.
  static inline bool fileUnreadable_ = false;
  static inline bool unreadableSaid_ = false;
};

}  // namespace bg
