// A real engine reading scenes from a content folder of its own under a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine_internals.h"
#include "engine/scene_io/json_scene_source.h"
#include "platform/engine.h"
#include "scene_io/test_types.h"
#include "support/temp_folder.h"

namespace bg::test {

// Base of the scene tests. GoogleTest builds a new one for each test, so no files or engine state
// carry over between them.
class SceneFixture : public ::testing::Test {
 protected:
  SceneFixture() {
    // Runs again for each test, so it has to tolerate repeated calls within one process.
    RegisterTestTypes();
    std::filesystem::create_directories(folder_ / "scenes");
    std::filesystem::create_directories(folder_ / "templates");
    EngineInternals::Of(engine_).setSceneSource(&source_);
    Probe::log.clear();
  }

  void Write(const std::string& relative, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // load reads it. The folder must already exist.
    std::ofstream(folder_ / relative) << text;
  }
  void WriteScene(const std::string& name, const std::string& text) {
    Write("scenes/" + name + ".json", text);
  }
  void WriteTemplate(const std::string& name, const std::string& text) {
    Write("templates/" + name + ".json", text);
  }
  std::string SceneFile(const std::string& name) { return folder_ / ("scenes/" + name + ".json"); }

  // Loads through the engine, as the game does; fails the test with the loader's message.
  Scene& Load(const std::string& name) {
    std::string error;
    EXPECT_TRUE(EngineInternals::Of(engine_).LoadSceneNow(name, error)) << error;
    return engine_.scene();
  }
  Object& Find(const std::string& path) {
    Object* o = engine_.scene().FindByPath(path);
    EXPECT_NE(o, nullptr) << path;
    // EXPECT_NE only records the failure; the throw ends the test, since there is no object to
    // return a reference to.
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  template <class T>
  T& Get(const std::string& path) {
    T* c = Find(path).GetComponent<T>();
    if (!c) throw std::runtime_error("no component on " + path);
    return *c;
  }

  // Order matters: source_ needs the folder's path, and engine_, which is given a pointer to
  // source_, is destroyed before it.
  TempFolder folder_;
  JsonSceneSource source_{folder_.path()};
  Engine engine_;
};

}  // namespace bg::test
