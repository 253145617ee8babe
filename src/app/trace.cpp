/*
 * Turns watch expressions into JSON values, one line per traced frame. ParseWatch resolves an
 * expression once into a subject, a member and, for a field, a chain of descriptors; Line then
 * looks the subject up afresh on each call, so objects may come and go between frames. TraceWriter
 * sends the lines to a live stream or to a file that Finish puts in place. Open comes first, then
 * Frame after each frame, then Finish.
 */
#include "app/trace.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/device/one_line.h"
#include "engine/scene_io/field_json.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace bg {
namespace {

using Json = nlohmann::ordered_json;

// An unknown name leaves `member` as it was. "enabled" is not accepted here, since it belongs to a
// component and not to its object; ParseWatch handles it for Type expressions.
bool MemberFromName(const std::string& name, Watch::Member& member) {
  if (name == "position")
    member = Watch::Member::Position;
  else if (name == "euler")
    member = Watch::Member::Euler;
  else if (name == "velocity")
    member = Watch::Member::Velocity;
  else if (name == "active")
    member = Watch::Member::Active;
  else if (name == "drawnPosition")  // where it is drawn: between physics steps for bodies
    member = Watch::Member::DrawnPosition;
  else if (name == "screenRect")
    member = Watch::Member::ScreenRect;
  else
    return false;
  return true;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Runs one past the last character to close the final part. Empty parts are kept: "A..b" gives
  // "A", "" and "b", and an empty text gives one empty part, so parts[0] exists.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == sep) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Floats written with the shortest decimals that read back as the same float.
double Decimal(float v) {
  // Widened directly, 0.1f would print as 0.10000000149011612; through its shortest text it
  // becomes the double 0.1 and prints as 0.1. One byte is held back for the terminator.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, v);
  *end = '\0';
  return std::strtod(buf, nullptr);
}

Json VecJson(Vec3 v) {
  return Json::array({Decimal(v.x), Decimal(v.y), Decimal(v.z)});
}

bool ParseObjectWatch(const std::string& text, Watch& w, std::string& error) {
  // The last dot splits, so names may hold dots themselves: "@Wheel.L.position" looks for
  // "Wheel.L". In "@.position" the dot is at index 1, which leaves no name, so it is refused.
  std::size_t dot = text.rfind('.');
  if (dot == std::string::npos || dot < 2 || !MemberFromName(text.substr(dot + 1), w.member)) {
    error = "--watch " + text + ": expected " + text.substr(0, 1) +
            "Name.position, .euler, .velocity, .active or .screenRect";
    return false;
  }
  w.subject = text[0] == '@' ? Watch::Subject::Name : Watch::Subject::Tag;
  w.objectKey = text.substr(1, dot - 1);
  return true;
}

// Part 0 is the type, so the walk starts at part 1 and steps into the record of each record field.
// Any other field leaves `record` null, and a further part then fails with that field's name in
// the message.
bool ParseFieldPath(const std::vector<std::string>& parts, Watch& w, std::string& error) {
  const RecordDesc* record = w.type->fields;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const FieldDesc* f = record ? record->Find(parts[i]) : nullptr;
    if (!f) {
      error = "--watch " + w.text + ": " + (record ? record->name : parts[i - 1]) +
              " has no field \"" + parts[i] + "\"";
      return false;
    }
    w.fieldPath.push_back(f);
    record = f->type->kind == FieldKind::Record ? f->type->record : nullptr;
  }
  return true;
}

// Sets `component` only for a Component subject. MemberValue dereferences it for Enabled and
// Field, which ParseWatch produces only for Type expressions, whose subject stays at the default,
// Component.
Object* SubjectObject(const Engine& engine, const Watch& w, Component*& component) {
  const Scene& scene = engine.scene();
  switch (w.subject) {
    case Watch::Subject::Name:
      return scene.FindByName(w.objectKey, true);
    case Watch::Subject::Tag:
      return scene.FindWithTag(w.objectKey);
    case Watch::Subject::Component:
      component = scene.FindComponentOfType(*w.type, true);
      return component ? &component->object() : nullptr;
  }
  return nullptr;
}

// Where an interface element is drawn, for a window test that clicks it.
Json ScreenRectOf(const Object& o) {
  const RectTransform* rect = o.GetComponent<RectTransform>();
  if (!rect || !o.activeInHierarchy()) return nullptr;
  const Rect r = rect->screenRect();
  if (r.width <= 0 || r.height <= 0) return nullptr;  // not under a canvas
  return Json::array({Decimal(r.x), Decimal(r.y), Decimal(r.width), Decimal(r.height)});
}

Json MemberValue(const Watch& w, Object& o, Component* component) {
  switch (w.member) {
    case Watch::Member::ScreenRect:
      return ScreenRectOf(o);
    case Watch::Member::Position:
      return VecJson(o.position());
    case Watch::Member::Euler:
      return VecJson(o.eulerAngles());
    case Watch::Member::DrawnPosition:
      return VecJson(RenderTransformOf(o).position);
    case Watch::Member::Active:
      return o.activeInHierarchy();
    case Watch::Member::Enabled:
      return component->enabled();
    case Watch::Member::Velocity:
      if (const RigidBody* body = o.GetComponent<RigidBody>()) return VecJson(body->velocity());
      return nullptr;
    case Watch::Member::Field:
      break;
  }
  // Each descriptor turns its owner's address into its field's address, so for Type.record.field
  // the loop goes from component to record to field. The last descriptor's type says how to read
  // what is there; the path is never empty here, as ParseWatch demands at least one part after the
  // type.
  const void* address = w.type->fieldOwner(*component);
  for (const FieldDesc* f : w.fieldPath)
    address = f->Address(address);
  return Json(FieldToJson(*w.fieldPath.back()->type, address));
}

// The expression is a key of every trace line, and JSON text is UTF-8.
bool IsUtf8(const std::string& text) {
  // In its default strict mode dump() throws type_error on bytes that are not UTF-8, which makes
  // it the test.
  try {
    (void)Json(text).dump();
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}

}  // namespace

bool ParseWatch(const std::string& text, Watch& w, std::string& error) {
  w = Watch{};
  w.text = text;
  if (!IsUtf8(text)) {
    error = "--watch " + OneLine(text) + ": not valid UTF-8";
    return false;
  }
  if (!text.empty() && (text[0] == '@' || text[0] == '#')) return ParseObjectWatch(text, w, error);
  std::vector<std::string> parts = Split(text, '.');
  if (parts.size() < 2 || parts[0].empty()) {
    error = "--watch " + text + ": expected Type.field, @Name.position or #Tag.position";
    return false;
  }
  w.type = ComponentRegistry::Get().Find(parts[0]);
  if (!w.type) {
    error = "--watch " + text + ": unknown component type \"" + parts[0] + "\"";
    return false;
  }
  // A registered field wins over a built-in member of the same name: if a component registers
  // "velocity", Type.velocity reads that field and not the body's velocity.
  bool isField = w.type->fields && w.type->fields->Find(parts[1]);
  if (!isField && parts.size() == 2 && MemberFromName(parts[1], w.member)) return true;
  // Whether the component itself runs, as opposed to its object being active.
  if (!isField && parts.size() == 2 && parts[1] == "enabled") {
    w.member = Watch::Member::Enabled;
    return true;
  }
  return ParseFieldPath(parts, w, error);
}

bool TraceWriter::Open(const std::string& path, std::vector<Watch> watches, int every,
                       std::string& error, bool live) {
  // A live trace empties the file at `path` at once.
  if (live) {
    livePath_ = path;
    live_ = std::fopen(path.c_str(), "w");
    if (!live_) {
      error = "--trace " + path + ": " + std::strerror(errno);
      return false;
    }
  } else if (!file_.Open(path, error)) {
    error = "--trace " + error;
    return false;
  }
  watches_ = std::move(watches);
  every_ = every;
  return true;
}

TraceWriter::~TraceWriter() {
  if (live_) std::fclose(live_);
}

bool TraceWriter::Frame(const Engine& engine, std::string& error) {
  // With `every` at 10, frames 10, 20 and 30 are written. It is a divisor, so it must not be 0.
  if ((!file_.isOpen() && !live_) || engine.time().frameCount() % every_ != 0) return true;
  std::string line = Line(engine, watches_);
  line += '\n';
  if (live_) {
    // Flushing each line lets a reader see it at once and brings a write error up in the frame
    // that caused it.
    if (std::fputs(line.c_str(), live_) >= 0 && std::fflush(live_) == 0) return true;
    error = "--trace " + livePath_ + ": " + std::strerror(errno);
    return false;
  }
  if (file_.Write(line, error)) return true;
  error = "--trace " + error;
  return false;
}

bool TraceWriter::Finish(std::string& error) {
  if (live_) {
    const bool closed = std::fclose(live_) == 0;
    // fclose releases the stream even when it fails, so the pointer is cleared either way and the
    // destructor does not close it again.
    live_ = nullptr;
    if (closed) return true;
    error = "--trace " + livePath_ + ": " + std::strerror(errno);
    return false;
  }
  if (!file_.isOpen() || file_.Commit(error)) return true;
  error = "--trace " + error;
  return false;
}

std::string TraceWriter::Line(const Engine& engine, const std::vector<Watch>& watches) {
  Json line;
  line["frame"] = engine.time().frameCount();
  line["time"] = Decimal(static_cast<float>(engine.time().time()));
  line["scene"] = engine.hasScene() ? engine.scene().name() : std::string();
  for (const Watch& w : watches) {
    Component* component = nullptr;
    Object* o = engine.hasScene() ? SubjectObject(engine, w, component) : nullptr;
    // The text is the key, so an expression given twice yields one entry.
    line[w.text] = o ? MemberValue(w, *o, component) : Json(nullptr);
  }
  // Replace, never throw: a string that is not UTF-8 must not end the run.
  return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace bg
