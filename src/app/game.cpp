#include "app/game.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/content_folder.h"
#include "app/input_script.h"
#include "app/live_input.h"
#include "app/output_guard.h"
#include "app/ride_playback.h"
#include "app/ride_recorder.h"
#include "app/stats_report.h"
#include "app/trace.h"
#include "app/type_registry.h"
#include "app/window_controls.h"
#include "app/window_settings.h"
#include "engine/ads/simulated_ads.h"
#include "engine/animation/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine_internals.h"
#include "engine/device/atomic_output_file.h"
#include "engine/device/desktop_device.h"
#include "engine/device/one_line.h"
#include "engine/device/termination.h"
#include "engine/device/write_without_sigpipe.h"
#include "engine/input/input_state.h"
#include "engine/input/pointer_sink.h"
#include "engine/input/script_gamepad.h"
#include "engine/input/sdl_event_pump.h"
#include "engine/physics/bullet_physics.h"
#include "engine/prefs/sqlite_prefs.h"
#include "engine/render/frontend.h"
#include "engine/scene_io/json_scene_source.h"
#include "engine/ui/interface_font.h"
#include "engine/ui/ui_system.h"
#include "game_flow/color_persistence.h"
#include "game_flow/drop_down_settings.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "settings/stored_settings.h"

namespace bg {
namespace {

// Saves the store and forgets scene-owned settings when a scene goes. Modal layers have their
// roots in the scene: their owners close them as they go, and none may outlive it.
class SceneChangeHook : public EngineHook {
 public:
  SceneChangeHook(SqlitePrefs& prefs, DesktopDevice& device, InputState& input)
      : prefs_(prefs), device_(device), input_(input) {}
  void SceneUnloading(Scene&) override {
    prefs_.Save();
    device_.SetSky(nullptr);
    input_.CloseAllModals();
  }

 private:
  SqlitePrefs& prefs_;
  DesktopDevice& device_;
  InputState& input_;
};

// Routes window pointers and script events into the interface toolkit. A pointer pressed on free
// screen area (not on an interface element) turns the view instead: its drags feed the
// pointer-movement axes, as a mouse does.
class UiBridge final : public PointerSink, public ScriptTarget {
 public:
  UiBridge(UiSystem& ui, InputState& input) : ui_(ui), input_(input) {}
  void PointerDown(int id, Vec2 p) override {
    if (!ui_.PointerDown(id, p)) lookPointer_ = {true, id, p};
  }
  void PointerMove(int id, Vec2 p) override {
    ui_.PointerMove(id, p);
    if (!Looking(id)) return;
    const Vec2 d = p - lookPointer_.at;
    lookPointer_.at = p;
    input_.AddMouseDelta(d.x * kMouseAxisPerPixel, -d.y * kMouseAxisPerPixel);
  }
  void PointerUp(int id, Vec2 p) override {
    PointerMove(id, p);
    ui_.PointerUp(id, p);
    if (Looking(id)) lookPointer_ = {};
  }
  bool ElementCenter(const std::string& name, Vec2& p) override {
    return ui_.ElementCenter(name, p);
  }
  bool Choose(const std::string& name, int option, std::string& error) override {
    return ui_.Choose(name, option, error);
  }

 private:
  // Any id names a pointer (the window's mouse is -1), so whether one is looking is a flag.
  struct LookPointer {
    bool held = false;
    int id = 0;
    Vec2 at;
  };
  bool Looking(int id) const { return lookPointer_.held && lookPointer_.id == id; }
  UiSystem& ui_;
  InputState& input_;
  LookPointer lookPointer_;
};

}  // namespace

struct Game::Impl {
  Options opt;
  std::string content;  // the content folder
  Engine engine;
  InputState input;
  InterfaceFont font;  // before ui and frontend, which draw with it
  std::unique_ptr<DesktopDevice> device;
  std::unique_ptr<SqlitePrefs> prefs;
  std::unique_ptr<JsonSceneSource> scenes;
  std::unique_ptr<SceneChangeHook> sceneHook;
  std::unique_ptr<RideRecorder> recorder;  // --record
  std::unique_ptr<RidePlayback> playback;  // --playback
  std::unique_ptr<BulletPhysics> physics;
  std::unique_ptr<AnimationSystem> animation;
  std::unique_ptr<UiSystem> ui;
  std::unique_ptr<AudioSystem> audio;
  std::unique_ptr<SimulatedAds> ads;
  std::unique_ptr<UiBridge> uiBridge;
  std::unique_ptr<Frontend> frontend;
  std::unique_ptr<WindowControls> windowControls;  // windowed only
  std::unique_ptr<WindowSettings> windowSettings;  // windowed only
  InputScript script;
  bool hasScript = false;
  std::unique_ptr<ScriptGamepad> scriptPad;  // the script presses a gamepad
  LiveInput* liveInput = nullptr;
  TraceWriter trace;
  FrameTimer timer;  // attached when --stats asks or a window shows the overlay
  std::vector<bool> shotTaken;
  const Scene* lastScene = nullptr;

  // The scene goes first: its components still talk to the services while they are destroyed.
  ~Impl() { EngineInternals::Of(engine).Shutdown(); }

  SettingsLog DeviceLog() {
    return [this](std::string_view line) { device->Log(line); };
  }
  // A window draws at most the device's frame-rate cap: waits out the rest of the frame.
  void PaceFrame(std::chrono::steady_clock::time_point frameStart) const;

  // The line also goes to the log file once there is one: a player's log tells why a run ended.
  int Fail(int code, const std::string& what) {
    if (device)
      device->LogError("bikegame: " + what);
    else
      WriteWithoutSigpipe(STDERR_FILENO, "bikegame: " + OneLine(what) + "\n");
    return code;
  }

  int Setup();
  int SetupServices();
  std::string FirstScene() const;
  int GuardOutputs();
  int SetupInputAndTrace();
  int Finish(int exitCode);
  bool Frame(float dt, int& exitCode);
  bool Finished(long framesDone) const;
  void ApplySceneDefaults();
  int SetupFrontend();
  void SetupScriptGamepad();
  void LoadInterfaceFont();
  void SyncScreenSize();
  bool TakeDueScreenshots(int& exitCode);
};

int Game::Impl::SetupServices() {
  std::string error;
  content = FindContentFolder(opt.contentDir, ProgramPath(), error);
  if (content.empty()) return Fail(kExitBadInput, error);
  std::string folder = DesktopDevice::ResolveDataFolder(opt.dataDir, error);
  if (folder.empty()) return Fail(kExitBadInput, error);
  DesktopDevice::Options deviceOptions;
  deviceOptions.headless = opt.headless;
  deviceOptions.logToStderr = !opt.quiet;
  deviceOptions.onQuit = [this] { engine.RequestQuit(); };
  deviceOptions.screenWidth = opt.width;
  deviceOptions.screenHeight = opt.height;
  device = std::make_unique<DesktopDevice>(folder, deviceOptions);
  prefs = std::make_unique<SqlitePrefs>(folder, [this](std::string_view l) { device->Log(l); });
  DropDownSettings::ApplyStoredQuality(*prefs, *device);
  ApplyStoredSettings(*prefs, *device, input, DeviceLog());
  scenes = std::make_unique<JsonSceneSource>(content);
  sceneHook = std::make_unique<SceneChangeHook>(*prefs, *device, input);

  input.setTouchMode(opt.touch);
  Services& s = engine.services();
  s.input = &input;
  s.prefs = prefs.get();
  s.device = device.get();
  EngineInternals& internals = EngineInternals::Of(engine);
  internals.setSceneSource(scenes.get());
  internals.AddHook(sceneHook.get());
  if (!opt.recordFile.empty()) {
    recorder = std::make_unique<RideRecorder>(engine);
    internals.AddHook(recorder.get());
  }
  engine.time().setFixedDeltaTime(opt.fixedDt);
  engine.random().Seed(opt.seed);
  physics = std::make_unique<BulletPhysics>(engine);  // installs itself as service and hook
  animation = std::make_unique<AnimationSystem>(engine, content + "/animations");

  ui = std::make_unique<UiSystem>(engine);
  ui->SetScreenSize(opt.width, opt.height);
  uiBridge = std::make_unique<UiBridge>(*ui, input);
  s.ui = ui.get();
  internals.AddHook(ui.get());
  audio = std::make_unique<AudioSystem>(engine);
  audio->LoadSoundFolder(content + "/sounds");
  s.audio = audio.get();
  internals.AddHook(audio.get());
  ui->SetClickSound([this] { audio->PlayClick(); });
  // Headless runs count load latency in game time so that they repeat exactly.
  ads = std::make_unique<SimulatedAds>(
      engine, SimulatedAds::Options{opt.headless ? AdLoader::Clock::Game : AdLoader::Clock::Real});
  return kExitOk;
}

// A window unless headless; headless runs render offscreen only when screenshots are asked for.
int Game::Impl::SetupFrontend() {
  std::string error;
  if (!opt.headless) {
    FrontendOptions fo;
    fo.width = opt.width;
    fo.height = opt.height;
    if (!opt.sizeGiven) {
      fo.width = device->windowWidth();  // the stored size, else the default
      fo.height = device->windowHeight();
    }
    fo.fullscreen = device->fullscreen();
    fo.vsync = device->vsync();
    frontend = Frontend::CreateWindow(fo, error);
    if (!frontend) return Fail(kExitFailure, error + " (use --headless to run without a window)");
    if (frontend->touchDevicePresent()) input.setTouchMode(true);
    device->NoteWindowSize(fo.width, fo.height);
    windowSettings = std::make_unique<WindowSettings>(*frontend, *device, *prefs);
    windowControls = std::make_unique<WindowControls>(*frontend, input, uiBridge.get());
    windowControls->setFullscreenToggle([this] {
      device->SetFullscreen(!device->fullscreen());
      StoreFullscreen(*prefs, device->fullscreen());
    });
    // A game without sound is still a game: say why and go on.
    if (!audio->OpenDevice(error)) device->Log("no audio: " + error);
  } else if (!opt.screenshots.empty()) {
    frontend = Frontend::CreateOffscreen(opt.width, opt.height, error);
    if (!frontend) return Fail(kExitFailure, error);
  }
  if (!frontend) return kExitOk;
  LoadInterfaceFont();
  frontend->setUiCallback([this] { ui->Draw(); });
  if (!prefs->notSavingBecause().empty())
    frontend->notice().Set("Progress is not saved in this run: " + prefs->notSavingBecause() + ".");
  frontend->overlay().setFrameTimer(&timer);
  EngineInternals::Of(engine).AddHook(&frontend->stepCounter());
  SyncScreenSize();
  return kExitOk;
}

// Without the font package the interface falls back to ImGui's bitmap font, scaled: say so once.
void Game::Impl::LoadInterfaceFont() {
  std::string error;
  const std::string file = InterfaceFont::FindSystemFile();
  if (file.empty()) {
    device->Log(
        "interface font: no TrueType font found (scripts/install-deps installs "
        "fonts-open-sans); drawing with the bitmap font");
    return;
  }
  if (!font.Load(file, error)) {
    device->Log(error + "; drawing with the bitmap font");
    return;
  }
  ui->SetFont(&font);
  frontend->setFontAtlasBuilder([this](ImFontAtlas& atlas) { return font.Rebuild(atlas); });
}

// In a window the script's pad is a virtual joystick, so its presses come through SDL like a real
// pad's; it is plugged in before the first scene so that the pump has opened it by then.
void Game::Impl::SetupScriptGamepad() {
  if (!hasScript || !script.usesGamepad()) return;
  scriptPad = std::make_unique<ScriptGamepad>(input);
  std::string error;
  if (windowControls && !scriptPad->AttachVirtual(error))
    device->Log(error + "; its presses go straight to the input");
  script.setGamepad(scriptPad.get());
}

void Game::Impl::SyncScreenSize() {
  if (!frontend) return;
  int w = frontend->pixelWidth(), h = frontend->pixelHeight();
  if (w == device->screenWidth() && h == device->screenHeight()) return;
  device->SetScreenSize(w, h);
  ui->SetScreenSize(w, h);
}

// Screenshots of the frame whose time reached theirs; a file that cannot be written stops the run.
bool Game::Impl::TakeDueScreenshots(int& exitCode) {
  for (std::size_t i = 0; i < opt.screenshots.size(); ++i) {
    if (shotTaken[i] || engine.time().unscaledTime() + 1e-9 < opt.screenshots[i].seconds) continue;
    shotTaken[i] = true;
    std::string error;
    if (!frontend->SaveScreenshot(opt.screenshots[i].file, error)) {
      exitCode = Fail(kExitFailure, error);  // names the file
      return false;
    }
  }
  return true;
}

// A bare start opens build index 0, the menu; only a content folder without a build index at all
// opens BikeLab. A build index that is there but broken fails the load, naming it.
std::string Game::Impl::FirstScene() const {
  if (!opt.scene.empty()) return opt.scene;
  return scenes->HasBuildIndex() ? "0" : "BikeLab";
}

// Before anything is written: outputs replace files, so none may be an input of this run or lie
// in a folder the game reads from; a target that cannot be replaced is refused as well.
int Game::Impl::GuardOutputs() {
  OutputGuard guard;
  guard.AddFolder(device->dataFolder(), "the data folder");
  guard.AddFolder(content, "the content folder");
  try {
    guard.AddInput(scenes->SceneFile(FirstScene()), "the scene file");
  } catch (const std::exception&) {
    // An unknown build index: the load reports it.
  }
  guard.AddInput(opt.inputFile, "the input script");
  guard.AddInput(opt.playbackFile, "the playback recording");
  std::string error;
  auto check = [&](const char* option, const std::string& file) {
    if (!guard.AddOutput(option, file, error)) return false;
    if (AtomicOutputFile::CheckTarget(file, error)) return true;
    error = std::string(option) + " " + error;
    return false;
  };
  if (!opt.traceFile.empty() && !check("--trace", opt.traceFile)) return Fail(kExitBadInput, error);
  for (const Screenshot& shot : opt.screenshots) {
    if (!check("--screenshot", shot.file)) return Fail(kExitBadInput, error);
  }
  if (!opt.recordFile.empty() && !check("--record", opt.recordFile))
    return Fail(kExitBadInput, error);
  return kExitOk;
}

int Game::Impl::SetupInputAndTrace() {
  std::string error;
  if (int code = GuardOutputs()) return code;
  if (!opt.inputFile.empty()) {
    if (!script.Load(opt.inputFile, error)) return Fail(kExitBadInput, error);
    hasScript = true;
  }
  if (!opt.playbackFile.empty()) {
    playback = std::make_unique<RidePlayback>();
    if (!playback->Load(opt.playbackFile, error)) return Fail(kExitBadInput, error);
    EngineInternals::Of(engine).AddHook(playback.get());
  }
  std::vector<Watch> watches;
  for (const std::string& text : opt.watches) {
    Watch w;
    if (!ParseWatch(text, w, error)) return Fail(kExitBadInput, error);
    watches.push_back(std::move(w));
  }
  if (!opt.traceFile.empty() &&
      !trace.Open(opt.traceFile, std::move(watches), opt.traceEvery, error, opt.traceLive))
    return Fail(kExitBadInput, error);
  shotTaken.assign(opt.screenshots.size(), false);
  return kExitOk;
}

int Game::Impl::Setup() {
  RegisterAllTypes();
  ColorPersistence::ForgetSavedColors();  // class-wide: each run starts as the application does
  if (int code = SetupServices()) return code;
  if (int code = SetupInputAndTrace()) return code;
  if (int code = SetupFrontend()) return code;
  SetupScriptGamepad();
  std::string error;
  if (!EngineInternals::Of(engine).LoadSceneNow(FirstScene(), error) || !ui->CheckBindings(error))
    return Fail(kExitBadInput, error);
  ApplySceneDefaults();
  if (opt.stats || !opt.headless) EngineInternals::Of(engine).setFrameTimer(&timer);
  return kExitOk;
}

// A scene's first sky material is its sky until game code picks another.
void Game::Impl::ApplySceneDefaults() {
  if (&engine.scene() == lastScene) return;
  lastScene = &engine.scene();
  for (auto& asset : engine.scene().assets()) {
    if (auto* sky = dynamic_cast<SkyMaterial*>(asset.get())) {
      device->SetSky(sky);
      break;
    }
  }
}

bool Game::Impl::Frame(float dt, int& exitCode) {
  input.BeginFrame();
  ui->BeginFrame();
  if (windowControls && !windowControls->Pump()) return false;
  if (scriptPad) scriptPad->Flush();
  if (windowSettings) windowSettings->Sync();
  SyncScreenSize();
  const double now = engine.time().unscaledTime() + std::min(dt, Time::kMaxFrameDuration);
  std::string error;
  if (hasScript && !script.Apply(now, input, uiBridge.get(), error)) {
    exitCode = Fail(kExitBadInput, error);
    return false;
  }
  if (liveInput) liveInput->Apply(now, input, *uiBridge);
  if (frontend) frontend->BeginUiFrame();
  timer.BeginFrame();
  engine.Tick(dt);
  if (frontend) {
    FrameTimer::Scope timed(&timer, FramePhase::Rendering);
    frontend->Render(engine, *device);
  }
  timer.EndFrame();
  if (frontend && !TakeDueScreenshots(exitCode)) return false;
  if (std::string loadError = EngineInternals::Of(engine).TakeLoadError(); !loadError.empty())
    device->LogError(loadError);
  if (&engine.scene() != lastScene && !ui->CheckBindings(error)) device->LogError(error);
  ApplySceneDefaults();
  prefs->Update(engine.time().unscaledTime());
  if (!trace.Frame(engine, error)) {
    exitCode = Fail(kExitFailure, error);
    return false;
  }
  return !engine.quitRequested() && !TerminationRequested();
}

void Game::Impl::PaceFrame(std::chrono::steady_clock::time_point frameStart) const {
  const int cap = device->frameRateCap();
  if (cap <= 0) return;
  std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / cap));
}

bool Game::Impl::Finished(long framesDone) const {
  if (opt.frames) return framesDone >= *opt.frames;
  if (!opt.seconds) return false;
  // Headless frames have a fixed length, so the count is exact; a window goes by the clock.
  if (opt.headless) return framesDone >= std::lround(*opt.seconds / opt.frameDt);
  return engine.time().unscaledTime() >= *opt.seconds;
}

Game::Game(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->opt = std::move(options);
}
Game::~Game() = default;

Engine& Game::engine() {
  return impl_->engine;
}

void Game::SetLiveInput(LiveInput* source) {
  impl_->liveInput = source;
}

int Game::Run() {
  Impl& g = *impl_;
  InstallTerminationFlag();
  if (int code = g.Setup()) return code;
  int exitCode = kExitOk;
  long frames = 0;
  auto last = std::chrono::steady_clock::now();
  while (!g.Finished(frames)) {
    float dt = g.opt.frameDt;
    if (!g.opt.headless) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    ++frames;
    const auto frameStart = std::chrono::steady_clock::now();
    if (!g.Frame(dt, exitCode)) break;
    if (!g.opt.headless) g.PaceFrame(frameStart);
  }
  return g.Finish(exitCode);
}

// Whatever ended the run, the store is saved and the trace of the frames run is put in place;
// each of them, a screenshot never taken and a signal is a failure of its own line.
int Game::Impl::Finish(int exitCode) {
  if (frontend) EngineInternals::Of(engine).RemoveHook(&frontend->stepCounter());
  // The scene goes first: its components save as they go (the colour file, colours kept in the
  // store), and those saves count for the exit status too.
  EngineInternals::Of(engine).Shutdown();
  std::string error;
  prefs->Save();
  if (prefs->dirty())
    exitCode = Fail(kExitFailure, "prefs: could not save the changed preferences to " +
                                      prefs->path() + " (see the log)");
  if (ColorPersistence::unsavedFileColors())
    exitCode = Fail(kExitFailure, "colours: could not save the changed colours to " +
                                      device->dataFolder() + "/" +
                                      std::string(ColorPersistence::kFileName) + " (see the log)");
  if (const std::size_t waiting =
          hasScript ? script.DueButNotApplied(engine.time().unscaledTime()) : 0)
    device->Log("--input " + opt.inputFile + ": the run ended before " + std::to_string(waiting) +
                " event(s) that were due, waiting behind clicks (one click per frame)");
  if (!trace.Finish(error)) exitCode = Fail(kExitFailure, error);
  if (recorder && !recorder->Write(opt.recordFile, error)) exitCode = Fail(kExitFailure, error);
  if (opt.stats)
    WriteWithoutSigpipe(STDOUT_FILENO,
                        FormatFrameStats(timer, frontend != nullptr, PeakMemoryKilobytes()));
  if (int signal = TerminationSignal()) {
    Fail(128 + signal, std::string("stopped by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") +
                           " after " + std::to_string(engine.time().frameCount()) + " frames");
    return 128 + signal;
  }
  for (std::size_t i = 0; exitCode == kExitOk && i < opt.screenshots.size(); ++i) {
    if (shotTaken[i]) continue;
    char when[64];
    std::snprintf(when, sizeof when, "%g s, before %g s", engine.time().unscaledTime(),
                  opt.screenshots[i].seconds);
    exitCode = Fail(kExitFailure, "--screenshot " + opt.screenshots[i].file +
                                      ": not taken: the run ended at " + when);
  }
  return exitCode;
}

}  // namespace bg
