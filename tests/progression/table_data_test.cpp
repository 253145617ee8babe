// Broken trick and riding-hint tables are refused where they are read, with one message naming
// the file, the place in it and what was expected.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/type_registry.h"
#include "engine/core/engine_internals.h"
#include "engine/scene_io/json_scene_source.h"
#include "support/temp_folder.h"

namespace bg::test {
namespace {

// One scene that must fail to load. The asset text is pasted in as the only entry of the scene's
// assets array, so the place in the message begins with /assets/0 in each row.
struct BadTable {
  const char* what;
  const char* asset;    // the asset entry of the scene
  const char* message;  // what the message holds after the scene file's name
};

// Where a row's message stops after the place, as in "/points: ", the test pins only the file and
// the place and leaves the wording after them free.
const BadTable kBadTables[] = {
    {"a trick without a name",
     R"({"type": "TrickTable", "name": "T", "tricks": [{"name": "180", "kind": "Spin"},
        {"name": "", "kind": "Spin", "from": 360}]})",
     ": /assets/0/tricks/1/name: a trick needs a name to show"},
    {"a kind of trick there is none of",
     R"({"type": "TrickTable", "name": "T", "tricks": [{"name": "Tailwhip", "kind": "Whip"}]})",
     ": /assets/0/tricks/0/kind: expected one of \"Spin\", "},
    {"negative points", R"({"type": "TrickTable", "name": "T",
                            "tricks": [{"name": "Jump", "kind": "Air", "points": -5}]})",
     ": /assets/0/tricks/0/points: "},
    {"no money at all", R"({"type": "TrickTable", "name": "T", "pay": {"pointsPerMoney": 0}})",
     ": /assets/0/pay/pointsPerMoney: "},
    {"a hint without its touch words",
     R"({"type": "RidingHintTable", "name": "H", "hints": [{"name": "hop", "keyboard": "Space",
        "gamepad": "A"}]})",
     ": /assets/0/hints/0/touch: a riding hint needs a name and a text for each input mode"},
    {"two hints of one name",
     R"({"type": "RidingHintTable", "name": "H", "hints": [
        {"name": "hop", "keyboard": "k", "gamepad": "g", "touch": "t"},
        {"name": "hop", "keyboard": "k", "gamepad": "g", "touch": "t"}]})",
     ": /assets/0/hints/1/name: \"hop\" is the name of hint 0 too"},
    {"a table file that is not there",
     R"({"type": "TrickTable", "name": "T", "file": "progression/nothing.json"})",
     ": /assets/0/file: "},
};

// Each row gets its own folder, source and engine, so one failed load cannot colour the next. The
// checks are EXPECTs, so a row that fails still reaches Shutdown and the rows after it still run.
TEST(TableData, BrokenTablesAreRefusedNamingFileAndPlace) {
  RegisterAllTypes();
  for (const BadTable& c : kBadTables) {
    TempFolder folder;
    // An ofstream creates no folders; without this one the scene would silently not be written.
    std::filesystem::create_directories(folder / "scenes");
    const std::string file = folder / "scenes/Bad.json";
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before the load reads it.
    std::ofstream(file) << R"({"assets": [)" << c.asset << R"(], "objects": []})";
    JsonSceneSource source(folder.path());
    Engine engine;
    EngineInternals::Of(engine).setSceneSource(&source);
    std::string error;
    EXPECT_FALSE(EngineInternals::Of(engine).LoadSceneNow("Bad", error)) << c.what;
    // The file name and the row's message must stand next to each other, but text around them is
    // allowed.
    EXPECT_NE(error.find(file + c.message), std::string::npos) << c.what << ": " << error;
    // Shut down while the source and its folder still exist, since the engine was given a plain
    // pointer to the source.
    EngineInternals::Of(engine).Shutdown();
  }
}

}  // namespace
}  // namespace bg::test
