/*
 * Checks the conversion between C++ fields and JSON in both directions, mostly through the field
 * description of the Probe test component. Whole records go through RecordToJson and
 * RecordFromJson, single values through FieldToJson and FieldFromJson, with failures reported in a
 * FieldError. Reading references by name needs a loaded scene, so that test goes through the
 * engine, while the others pass nullptr and work on plain local values.
 */
#include "engine/scene_io/field_json.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene_io/scene_fixture.h"

namespace bg::test {
namespace {

using nlohmann::json;

// Looks up the registered type, so it may only be called once the fixture's constructor has
// registered the test types.
const RecordDesc& ProbeFields() {
  return *ComponentRegistry::TypeFor<Probe>()->fields;
}

class FieldJsonTest : public SceneFixture {};

// Everything written reads back to the same values (references aside: they need a scene).
TEST_F(FieldJsonTest, RecordRoundTrips) {
  Probe a;
  a.flag = true;
  a.count = -3;
  a.speed = 0.1f;
  a.label = "x\"y";
  a.v2 = {1.5f, -2};
  a.v3 = {1e-7f, 3e8f, -0.3f};
  a.q = Quat::Euler(Vec3{10, 20, 30});
  a.c = {0.2f, 0.4f, 0.6f, 0.8f};
  a.curve = Curve({{0, 1, 0.5f, -0.5f}, {2, 3, 1, 1}});
  a.mood = Mood::Angry;
  a.weights = {1, 2, 3};
  a.gears = {Gear{5, 0.5f, nullptr}, Gear{}};
  a.main.ratio = 4;
  // The references are unset and written as null, which reads back without a scene.
  json written = RecordToJson(ProbeFields(), &a);
  Probe b;
  FieldError error;
  ASSERT_TRUE(RecordFromJson(ProbeFields(), written, &b, "", nullptr, error)) << error.message;
  EXPECT_EQ(RecordToJson(ProbeFields(), &b), written);
  // The JSON comparison alone would miss a value that the writer loses or rounds the same way both
  // times, so some fields are compared directly.
  EXPECT_EQ(b.speed, a.speed);
  EXPECT_EQ(b.v3, a.v3);
  EXPECT_EQ(b.q, a.q);
  EXPECT_EQ(b.curve.keys()[0].outTangent, -0.5f);
  EXPECT_EQ(b.gears[0].teeth, 5);
}

TEST_F(FieldJsonTest, WrittenForms) {
  Probe p;
  p.speed = 0.1f;
  p.q = Quat::Identity();
  p.mood = static_cast<Mood>(7);
  json j = RecordToJson(ProbeFields(), &p);
  EXPECT_EQ(j["speed"].dump(), "0.1");  // the float's shortest form, not 0.10000000149011612
  EXPECT_EQ(j["q"], json::parse("[0, 0, 0, 1]"));
  EXPECT_EQ(j["c"], json::parse("[1, 1, 1, 1]"));
  EXPECT_EQ(j["mood"], 7);  // a value without a name stays readable
  EXPECT_TRUE(j["target"].is_null());
  // JSON has no NaN, so it is written as null.
  p.speed = NAN;
  EXPECT_TRUE(FieldToJson(TypeOf<float>(), &p.speed).is_null());
}

TEST_F(FieldJsonTest, ReferencesAreNamesAndNullOnceDestroyed) {
  WriteScene("Refs", R"({"assets": [{"type": "TestTyre", "name": "Soft"}], "objects": [
    {"name": "Other", "components": [{"type": "Partner"}]},
    {"name": "Main", "components": [{"type": "Probe", "target": "Other", "partner": "Other",
      "tyre": "Soft", "path": ["Other", "Main"]}]}]})");
  Load("Refs");
  json j = RecordToJson(ProbeFields(), &Get<Probe>("Main"));
  EXPECT_EQ(j["target"], "Other");
  EXPECT_EQ(j["partner"], "Other");
  EXPECT_EQ(j["tyre"], "Soft");
  EXPECT_EQ(j["path"], json::parse(R"(["Other", "Main"])"));
  engine_.Destroy(&Find("Other"));
  engine_.Tick(1.0f / 60);
  j = RecordToJson(ProbeFields(), &Get<Probe>("Main"));
  EXPECT_TRUE(j["target"].is_null());
  EXPECT_TRUE(j["partner"].is_null());
  // A destroyed object leaves a null in its slot, so the other elements keep their positions.
  EXPECT_EQ(j["path"], json::parse(R"([null, "Main"])"));
}

struct TangentCase {
  const char* mode;
  float tangents[6];  // in, out of each of three keys
};

TEST_F(FieldJsonTest, CurveTangentModesFillMissingTangents) {
  // The keys are (0, 0), (1, 2) and (3, 2), so the segments have slopes 2 / 1 = 2 and 0 / 2 = 0.
  // Linear gives the middle key 2 in and 0 out; auto gives it (2 - 0) / (3 - 0) = 2/3 on both
  // sides.
  const TangentCase cases[] = {
      {"flat", {0, 0, 0, 0, 0, 0}},
      {"linear", {2, 2, 2, 0, 0, 0}},
      {"auto", {2, 2, 2.0f / 3, 2.0f / 3, 0, 0}},  // middle: slope between its neighbours
  };
  for (const TangentCase& c : cases) {
    SCOPED_TRACE(c.mode);
    json j = {{"keys", json::parse("[[0, 0], [1, 2], [3, 2]]")}, {"tangents", c.mode}};
    Curve curve;
    FieldError error;
    ASSERT_TRUE(FieldFromJson(TypeOf<Curve>(), j, &curve, "", nullptr, error)) << error.message;
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(curve.keys()[static_cast<std::size_t>(i)].inTangent, c.tangents[2 * i]);
      EXPECT_FLOAT_EQ(curve.keys()[static_cast<std::size_t>(i)].outTangent, c.tangents[2 * i + 1]);
    }
  }
}

TEST_F(FieldJsonTest, IntegralFloatsReadAsIntsAndOutOfRangeNumbersFail) {
  int value = 0;
  FieldError error;
  EXPECT_TRUE(FieldFromJson(TypeOf<int>(), json::parse("3.0"), &value, "/n", nullptr, error));
  EXPECT_EQ(value, 3);
  // 3000000000 is a valid JSON integer but exceeds the int maximum of 2147483647.
  EXPECT_FALSE(
      FieldFromJson(TypeOf<int>(), json::parse("3000000000"), &value, "/n", nullptr, error));
  EXPECT_EQ(error.message, "integer 3000000000 is out of range");
  float f = 0;
  EXPECT_FALSE(FieldFromJson(TypeOf<float>(), json::parse("1e300"), &f, "/f", nullptr, error));
  EXPECT_EQ(error.pointer, "/f");
  Object* o = nullptr;
  // A name can't be turned into an object without a scene, so this must fail.
  EXPECT_FALSE(FieldFromJson(TypeOf<Object*>(), json("A"), &o, "/o", nullptr, error));
}

// A quaternion is normalised as read, also one whose components are the largest floats (their
// squares overflow a float); one of zero length is refused.
TEST_F(FieldJsonTest, QuaternionsAreNormalisedWhateverTheirSize) {
  struct Case {
    const char* text;
    bool read;
    Quat expected;
  };
  // Four components of 3e38 have length 6e38, itself too big for a float, yet each must come out
  // as 0.5. 1e-30 isn't zero, but is refused as zero length.
  const Case cases[] = {
      {"[0, 0, 0, 2]", true, Quat{0, 0, 0, 1}},
      {"[3e38, 3e38, 3e38, 3e38]", true, Quat{0.5f, 0.5f, 0.5f, 0.5f}},
      {"[-3e38, 0, 0, 0]", true, Quat{-1, 0, 0, 0}},
      {"[1e-30, 0, 0, 0]", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Quat q;
    FieldError error;
    ASSERT_EQ(FieldFromJson(TypeOf<Quat>(), json::parse(c.text), &q, "/q", nullptr, error), c.read)
        << error.message;
    if (!c.read) {
      EXPECT_EQ(error.message, "a quaternion of zero length is no rotation");
      continue;
    }
    EXPECT_FLOAT_EQ(q.x, c.expected.x);
    EXPECT_FLOAT_EQ(q.y, c.expected.y);
    EXPECT_FLOAT_EQ(q.z, c.expected.z);
    EXPECT_FLOAT_EQ(q.w, c.expected.w);
  }
}

}  // namespace
}  // namespace bg::test
