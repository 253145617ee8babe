// The --trace file: JSON Lines, one object per traced frame with "frame" (frames run so far: 1
// after the first), "time", "scene" and one entry per --watch expression, keyed by its text.
//
//   Type.field, Type.record.field     a registered field of the first component of that type
//   Type.position|euler|velocity|active   of the object carrying that component
//   @Name.position|...                 of the first object with that name
//   #Tag.position|...                  of the first active object with that tag
//   @Name.screenRect                   an interface element's [x, y, width, height] in window
//                                      pixels, origin top left (as X and xdotool count); null
//                                      while it is not on screen (inactive, or no element)
// Type.field reads the first component of that type in scene order, active or not: in Ride,
// with the bicycle switched off while walking, BicycleStatus.onBike is the first bicycle's.
// PlayerMode.mode and PlayerMode.bicycle name the mode and the bicycle in play.
// A value that does not exist in a frame is null.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/device/atomic_output_file.h"
#include "platform/engine.h"

namespace bg {

struct Watch {
  enum class Subject { Component, Name, Tag };
  enum class Member {
    Field,
    Position,
    Euler,
    Velocity,
    Active,
    Enabled,
    DrawnPosition,
    ScreenRect
  };
  std::string text;
  Subject subject = Subject::Component;
  Member member = Member::Field;
  const ComponentType* type = nullptr;
  std::string objectKey;  // name or tag
  std::vector<const FieldDesc*> fieldPath;
};

// False with `error` naming the expression when it names an unknown type or field.
bool ParseWatch(const std::string& text, Watch& watch, std::string& error);

// The file appears at `path` only when Finish() succeeds (see AtomicOutputFile); lines are
// whole, so a run cut short (a signal, a failed frame) still finishes a valid trace of the frames
// it ran.
class TraceWriter {
 public:
  // `live`: each line goes to `path` itself as it is written (a driver of the window reads it
  // while the game runs), so a cut-short run leaves the lines it wrote there.
  bool Open(const std::string& path, std::vector<Watch> watches, int every, std::string& error,
            bool live = false);
  // Writes this frame's line when the frame counter says so. False when the write failed.
  bool Frame(const Engine& engine, std::string& error);
  // Puts the file in place; true when no trace was asked for.
  bool Finish(std::string& error);
  ~TraceWriter();
  // One line's JSON text (without newline), for tests and the overlay.
  static std::string Line(const Engine& engine, const std::vector<Watch>& watches);

 private:
  AtomicOutputFile file_;
  std::FILE* live_ = nullptr;
  std::string livePath_;
  std::vector<Watch> watches_;
  int every_ = 1;
};

}  // namespace bg
