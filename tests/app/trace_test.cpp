/*
 * Checks how watch expressions are parsed and how their values are written as one JSON line per
 * frame. ParseWatch turns text such as Meter.gauge.level into a Watch, or refuses it with a
 * message, and TraceWriter::Line then reads each Watch from the running engine. A watch that
 * parses but finds nothing in the scene gives null, whereas an unknown type or field already fails
 * in ParseWatch. The fixture registers its own component type and starts each test with an empty
 * scene.
 */
#include "app/trace.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/engine_internals.h"
#include "engine/ui/ui_system.h"
#include "platform/ui.h"

namespace bg {
namespace {

// A described struct that is no component, so that a watch has to step through one field to reach
// another.
struct Gauge {
  float level = 0;
  static void Describe(Fields<Gauge>& f) { f("level", &Gauge::level); }
};

class Meter : public Component {
 public:
  float reading = 0.1f;
  Gauge gauge;
  Object* pointsAt = nullptr;
  static void Describe(Fields<Meter>& f) {
    f("reading", &Meter::reading)("gauge", &Meter::gauge)("pointsAt", &Meter::pointsAt);
  }
};

struct TraceFixture : ::testing::Test {
  Engine engine;
  void SetUp() override {
    // Must come before any Parse call, because ParseWatch refuses component types it does not
    // know.
    ComponentRegistry::Get().Add<Meter>("Meter");
    EngineInternals::Of(engine).NewEmptyScene("Lab");
  }
  // A text that fails to parse is reported but still adds a Watch, so the result keeps the order
  // and length of the input.
  std::vector<Watch> Parse(std::initializer_list<const char*> texts) {
    std::vector<Watch> out;
    for (const char* t : texts) {
      Watch w;
      std::string error;
      EXPECT_TRUE(ParseWatch(t, w, error)) << error;
      out.push_back(w);
    }
    return out;
  }
};

TEST_F(TraceFixture, LinesHoldFrameTimeSceneAndEachWatchInOrder) {
  // Meter.position is the position of the object carrying the Meter, and Meter.velocity parses
  // although Meter describes no such field. With no Player in the scene, its watch ends up null.
  auto watches = Parse({"Meter.reading", "Meter.gauge.level", "Meter.pointsAt", "Meter.position",
                        "@Probe.active", "#Player.position", "Meter.velocity"});
  Object* probe = engine.scene().CreateObject("Probe");
  probe->setLocalPosition({1, 2, 3});
  auto* meter = probe->AddComponent<Meter>();
  meter->gauge.level = 0.25f;
  meter->pointsAt = probe;
  engine.Tick(1.0f / 60);
  std::string line = TraceWriter::Line(engine, watches);
  EXPECT_EQ(line,
            R"({"frame":1,"time":0.016666668,"scene":"Lab","Meter.reading":0.1,)"
            R"("Meter.gauge.level":0.25,"Meter.pointsAt":"Probe","Meter.position":[1.0,2.0,3.0],)"
            R"("@Probe.active":true,"#Player.position":null,"Meter.velocity":null})");
}

// A window test clicks where the trace says an element is, at any window size: the rectangle
// follows the canvas's scaling, and an element that is not on screen has none.
TEST_F(TraceFixture, ScreenRectIsWhereTheElementIsDrawnInWindowPixels) {
  UiSystem ui(engine);
  // The engine outlives this local UiSystem, so the pointer is cleared again at the end of the
  // test.
  engine.services().ui = &ui;
  Object* canvas = engine.scene().CreateObject("Canvas");
  canvas->AddComponent<Canvas>()->referenceResolution = {800, 600};
  auto element = [&](const char* name) {
    Object* o = engine.scene().CreateObject(name, canvas);
    auto* rect = o->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {1, 1};  // top right corner
    rect->pivot = {1, 1};
    rect->sizeDelta = {200, 50};
    // At 800x600 the right edge sits at 800 - 10 = 790 and the left at 790 - 200 = 590, with the
    // top 20 pixels down. At 1600x1200 the canvas scales by 2 and every number doubles.
    rect->anchoredPosition = {-10, -20};
    return o;
  };
  element("PlayButton");
  element("Hidden")->SetActive(false);
  engine.scene().CreateObject("NotAnElement");
  const auto watches = Parse({"@PlayButton.screenRect", "@Hidden.screenRect",
                              "@NotAnElement.screenRect", "@Nobody.screenRect"});
  const struct {
    int width, height;
    const char* rect;
  } sizes[] = {{800, 600, "[590.0,20.0,200.0,50.0]"}, {1600, 1200, "[1180.0,40.0,400.0,100.0]"}};
  for (const auto& size : sizes) {
    ui.SetScreenSize(size.width, size.height);
    const auto line = nlohmann::json::parse(TraceWriter::Line(engine, watches));
    EXPECT_EQ(line["@PlayButton.screenRect"].dump(), size.rect);
    EXPECT_TRUE(line["@Hidden.screenRect"].is_null());
    EXPECT_TRUE(line["@NotAnElement.screenRect"].is_null());
    EXPECT_TRUE(line["@Nobody.screenRect"].is_null());
  }
  engine.services().ui = nullptr;
}

TEST_F(TraceFixture, ValuesOfAbsentComponentsAreNull) {
  auto watches = Parse({"Meter.reading"});
  auto line = nlohmann::json::parse(TraceWriter::Line(engine, watches));
  EXPECT_TRUE(line["Meter.reading"].is_null());
}

TEST_F(TraceFixture, UnknownTypesAndFieldsAreRefused) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // A nested path names the struct where the lookup failed, here Gauge and not Meter. The literals
  // are split after \xff because the following e would otherwise be read as another hex digit.
  const Case cases[] = {
      {"Nothing.x", "unknown component type \"Nothing\""},
      {"Meter.speed", "Meter has no field \"speed\""},
      {"Meter.gauge.depth", "Gauge has no field \"depth\""},
      {"Meter", "expected Type.field"},
      {"@Probe.colour", "expected @Name.position"},
      // Found by fuzzing: the expression became a trace key and the JSON writer threw.
      {"@Swi\xff\xff"
       "er.position",
       "--watch @Swi\xff\xff"
       "er.position: not valid UTF-8"},
      {"Meter.\xc3", "not valid UTF-8"},
  };
  for (const Case& c : cases) {
    Watch w;
    std::string error;
    EXPECT_FALSE(ParseWatch(c.text, w, error)) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace bg
