// Components and assets with a field of every kind, for the loader and codec tests.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace bg::test {

enum class Mood { Calm = 0, Angry = 3 };

}  // namespace bg::test

namespace bg {
BG_ENUM_NAMES(test::Mood, Calm, Angry);
}  // namespace bg

namespace bg::test {

class TestTyre : public Asset {
 public:
  float grip = 1;
  static void Describe(Fields<TestTyre>& f) { f("grip", &TestTyre::grip); }
};

class TestPaint : public Asset {
 public:
  float shine = 0;
  static void Describe(Fields<TestPaint>& f) { f("shine", &TestPaint::shine); }
};

struct Gear {
  int teeth = 20;
  float ratio = 1;
  Object* anchor = nullptr;
  static void Describe(Fields<Gear>& f) {
    f("teeth", &Gear::teeth).Range(1, 255)("ratio", &Gear::ratio)("anchor", &Gear::anchor);
  }
  static bool Validate(const Gear& gear, std::string& where, std::string& error);
};

class Partner : public Component {
 public:
  int id = 7;
  static void Describe(Fields<Partner>& f) { f("id", &Partner::id).Min(0); }
};

// Counts its instances and logs its activation callbacks with what its references held then.
class Probe : public Component {
 public:
  Probe() { ++live; }
  ~Probe() override { --live; }

  bool flag = false;
  int count = 1;
  float speed = 9;
  std::string label = "default";
  Vec2 v2;
  Vec3 v3;
  Vec2 extent{1, 1};
  Quat q;
  Color c;
  Curve curve;
  Mood mood = Mood::Calm;
  Object* target = nullptr;
  Partner* partner = nullptr;
  TestTyre* tyre = nullptr;
  Template* spawn = nullptr;
  std::vector<float> weights;
  std::vector<Object*> path;
  std::vector<Gear> gears;
  Gear main;

  static void Describe(Fields<Probe>& f);
  static bool Validate(const Probe& probe, std::string& where, std::string& error);
  void OnCreate() override;
  void OnEnable() override;

  static inline int live = 0;
  static inline std::vector<std::string> log;
};

// A component that cannot work without its partner.
class Needy : public Component {
 public:
  Partner* partner = nullptr;
  static void Describe(Fields<Needy>& f) { f.Required("partner", &Needy::partner); }
};

void RegisterTestTypes();

}  // namespace bg::test
