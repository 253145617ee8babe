/*
 * Watches a running engine for broken state and collects what it finds as failure texts. TreeBuilt
 * puts recorders in front of the store and device services; they pass calls on and remember what
 * was written. EndFrame then looks at objects and joints on every frame, and about once a second
 * compares the remembered writes with what reads back and, if asked to, measures memory. The
 * destructor puts the original services back, so the engine must still exist then.
 */
#include "soak/bot/soak_checks.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/core/engine_internals.h"
#include "engine/physics/physics_record_access.h"
#include "engine/physics/physics_records.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/physics.h"

namespace bg::soak {

namespace {

// A fault that repeats every frame would otherwise fill the list; the earliest failures are the
// ones kept.
constexpr std::size_t kMostFailures = 40;

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  // The second number in statm counts pages, not bytes: 25600 pages of 4096 bytes make 100 MB. If
  // the file can't be read the result is 0.
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// NaN anywhere in a field (infinity is a value fields use for "unlimited").
bool HasNaN(const TypeDesc& type, const void* field) {
  auto nan = [](const float* f, int n) {
    for (int i = 0; i < n; ++i)
      if (std::isnan(f[i])) return true;
    return false;
  };
  // Vector kinds are read as a run of floats from their first member, so those members must lie
  // next to each other. Arrays and records recurse, so a NaN in a record inside an array is found
  // too; other kinds have none to find.
  switch (type.kind) {
    case FieldKind::Float:
      return nan(static_cast<const float*>(field), 1);
    case FieldKind::Vec2:
      return nan(&static_cast<const Vec2*>(field)->x, 2);
    case FieldKind::Vec3:
      return nan(&static_cast<const Vec3*>(field)->x, 3);
    case FieldKind::Quat:
      return nan(&static_cast<const Quat*>(field)->x, 4);
    case FieldKind::Color:
      return nan(&static_cast<const Color*>(field)->r, 4);
    case FieldKind::Array: {
      const std::size_t n = type.array.size(field);
      for (std::size_t i = 0; i < n; ++i)
        if (HasNaN(*type.element, type.array.at(const_cast<void*>(field), i))) return true;
      return false;
    }
    case FieldKind::Record:
      for (const FieldDesc& f : type.record->fields)
        if (HasNaN(*f.type, f.Address(field))) return true;
      return false;
    default:
      return false;
  }
}

// How far a joint's two anchors have come apart beyond what its linear motion allows.
float Stretch(const ConfigurableJoint& joint) {
  const detail::JointRecord* j = PhysicsRecordAccess::RecordOf(joint);
  if (!j || !j->constraint || !j->a) return 0;
  const JointMotion motions[] = {joint.xMotion, joint.yMotion, joint.zMotion};
  float allowed = 0;
  for (JointMotion m : motions) {
    // One free axis lets the anchors part without bound, so there is nothing to measure.
    if (m == JointMotion::Free) return 0;
    if (m == JointMotion::Limited) allowed = joint.linearLimit.limit;
  }
  const btVector3 a = j->a->ObjectPose() * j->frameA.getOrigin();
  // Without a second body, frame B's origin is taken as a point in the world.
  const btVector3 b = j->b ? j->b->ObjectPose() * j->frameB.getOrigin() : j->frameB.getOrigin();
  // With a limit of 0.1 and anchors 0.25 apart this gives 0.15; within the limit it is negative.
  // With all axes locked, the whole distance counts.
  return float((a - b).length()) - allowed;
}

std::string Describe(const RecordingPrefs::Value& v) {
  if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
  // The quotes tell the text "5" from the number 5 in a report.
  if (const std::string* s = std::get_if<std::string>(&v)) return '"' + *s + '"';
  return "(deleted)";
}

}  // namespace

void RecordingPrefs::SetInt(std::string_view key, int value) {
  inner->SetInt(key, value);
  // The slot is the entry inside the map, so onWrite sees the value as recorded, after the real
  // store has been given it.
  auto& slot = written[std::string(key)] = value;
  if (onWrite) onWrite(std::string(key), slot);
}

void RecordingPrefs::SetString(std::string_view key, std::string_view value) {
  inner->SetString(key, value);
  auto& slot = written[std::string(key)] = std::string(value);
  if (onWrite) onWrite(std::string(key), slot);
}

void RecordingPrefs::DeleteKey(std::string_view key) {
  inner->DeleteKey(key);
  // A deletion is kept as an empty value rather than erased, so that Mismatch can check that the
  // key stays gone.
  auto& slot = written[std::string(key)] = std::monostate{};
  if (onWrite) onWrite(std::string(key), slot);
}

// Reads each key back as the type last written. A key that was deleted but is present again is
// read as a number, which never equals the empty value, and so is reported. An empty result means
// everything agrees.
std::string RecordingPrefs::Mismatch(const Prefs& store) const {
  std::string out;
  for (const auto& [key, value] : written) {
    RecordingPrefs::Value stored;
    if (!store.HasKey(key)) {
      stored = std::monostate{};
    } else if (std::holds_alternative<std::string>(value)) {
      stored = store.GetString(key);
    } else {
      stored = store.GetInt(key);
    }
    if (stored != value)
      out += key + " holds " + Describe(stored) + ", not " + Describe(value) + "; ";
  }
  return out;
}

bool RecordingDevice::WriteTextFile(std::string_view path, std::string_view text) {
  // A failed write is not recorded, as there is then no new text to expect on reading back.
  if (!inner->WriteTextFile(path, text)) return false;
  written[std::string(path)] = std::string(text);
  return true;
}

std::string RecordingDevice::Mismatch() const {
  std::string out;
  for (const auto& [path, text] : written) {
    std::string read;
    if (inner->ReadTextFile(path, read) != TextRead::Read || read != text)
      out += path + " reads back otherwise; ";
  }
  return out;
}

SoakChecks::SoakChecks(Engine& engine, SoakLimits limits) : engine_(engine), limits_(limits) {
  EngineInternals::Of(engine_).AddHook(this);
}

SoakChecks::~SoakChecks() {
  EngineInternals::Of(engine_).RemoveHook(this);
  Services& s = engine_.services();
  // Put back only where the recorder is still in place; left there, the engine would point at a
  // member of a destroyed object.
  if (s.prefs == &prefs_) s.prefs = prefs_.inner;
  if (s.device == &device_) s.device = device_.inner;
}

// The game's services are in place once a scene is built: the recorders go in front of them.
void SoakChecks::TreeBuilt(Object&) {
  Services& s = engine_.services();
  // The second test keeps a recorder from becoming its own inner service, which would make each
  // call recurse without end. If another service has been put in place since, it is wrapped in
  // turn.
  if (s.prefs && s.prefs != &prefs_) {
    prefs_.inner = s.prefs;
    s.prefs = &prefs_;
  }
  if (s.device && s.device != &device_) {
    device_.inner = s.device;
    s.device = &device_;
  }
}

void SoakChecks::Fail(const std::string& what) {
  if (failures_.size() >= kMostFailures) return;
  failures_.push_back("frame " + std::to_string(engine_.time().frameCount()) + " (" +
                      std::to_string(engine_.time().time()) + " s): " + what);
}

void SoakChecks::EndFrame() {
  ++frames_;
  // The value changes with each frame, so the comparison of the store has a recent write to look
  // at.
  if (limits_.writeProbe && prefs_.inner) prefs_.SetInt(kProbeKey, int(frames_));
  CheckObjects();
  CheckJoints();
  if (engine_.time().unscaledTime() >= nextSecond_) {
    // Steps by one instead of jumping to the current time. If the next check was due at 10 and a
    // long frame ends at 13.2, the checks run on this frame and the next three.
    nextSecond_ += 1;
    CheckEverySecond();
  }
}

void SoakChecks::CheckObjects() {
  engine_.scene().ForEachObject([&](const Object& o) {
    if (!o.alive()) return;
    if (!Finite(o.position())) Fail(o.path() + ": position not finite");
    for (const Component* c : o.components()) {
      if (!c->alive()) continue;
      if (auto* rb = dynamic_cast<const RigidBody*>(c)) {
        if (!Finite(rb->velocity()) || !Finite(rb->angularVelocity()))
          Fail(o.path() + ": velocity not finite");
      }
      const ComponentType* type = c->type();
      if (!type || !type->fields) continue;
      CountCrash(*c, *type);
      // Field addresses are reckoned from this owner. The cast is needed because fieldOwner takes
      // a mutable component; nothing is written through it here.
      const void* owner = type->fieldOwner(*const_cast<Component*>(c));
      for (const FieldDesc& f : type->fields->fields)
        if (HasNaN(*f.type, f.Address(owner)))
          Fail(o.path() + ": " + type->name + "." + f.name + " is NaN");
    }
  });
}

// Counts each change of the flag from false to true. The type must have fields, which CheckObjects
// has tested. State is kept by object path and starts as false, so an object first seen already
// dislodged counts as one crash.
void SoakChecks::CountCrash(const Component& c, const ComponentType& type) {
  const FieldDesc* f = type.fields->Find("dislodged");
  if (!f || f->type->kind != FieldKind::Bool) return;
  const bool now =
      *static_cast<const bool*>(f->Address(type.fieldOwner(const_cast<Component&>(c))));
  bool& was = wasDislodged_[c.object().path()];
  if (now && !was) ++crashes_;
  was = now;
}

void SoakChecks::CheckJoints() {
  engine_.scene().ForEachObject([&](const Object& o) {
    if (!o.alive() || !o.activeInHierarchy()) return;
    for (const Component* c : o.components()) {
      auto* joint = dynamic_cast<const ConfigurableJoint*>(c);
      if (!joint || !joint->alive() || !joint->isActiveAndEnabled()) continue;
      const float stretch = Stretch(*joint);
      // Kept even when within the limit, so the largest value shows how near the joints came to
      // failing.
      largestStretch_ = std::max(largestStretch_, stretch);
      if (stretch > limits_.jointStretch)
        Fail(o.path() + ": joint stretched " + std::to_string(stretch) + " m beyond its limit");
    }
  });
}

void SoakChecks::CheckEverySecond() {
  // There is no inner service until TreeBuilt has found one.
  if (prefs_.inner) {
    const std::string wrong = prefs_.Mismatch(*prefs_.inner);
    if (!wrong.empty()) Fail("store: " + wrong);
  }
  if (device_.inner) {
    const std::string wrong = device_.Mismatch();
    if (!wrong.empty()) Fail("files: " + wrong);
  }
  if (!limits_.checkMemory) return;
  const double mb = ResidentMb();
  // A negative baseline means not yet taken. It is set once, at the first check from
  // memoryFromSeconds on, so that loading at the start doesn't count as growth. From a baseline of
  // 300 MB, a reading of 350 is a growth of 50.
  if (baselineMb_ < 0 && engine_.time().unscaledTime() >= limits_.memoryFromSeconds)
    baselineMb_ = mb;
  if (baselineMb_ < 0) return;
  growthMb_ = std::max(growthMb_, mb - baselineMb_);
  // Compares the present reading, not the peak, so failures stop again if the memory is given
  // back.
  if (mb - baselineMb_ > limits_.memoryGrowthMb)
    Fail("resident memory grew " + std::to_string(mb - baselineMb_) + " MB since the first minute");
}

}  // namespace bg::soak
