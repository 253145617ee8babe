#include "engine/core/engine_internals.h"

#include <algorithm>
#include <cassert>
#include <charconv>

namespace bg {
namespace {

// Indices of the per-phase callback lists.
enum Phase { kPhysicsPhase, kFramePhase, kAfterFramePhase, kGuiPhase, kPhaseCount };

constexpr uint32_t kPhaseBits[kPhaseCount] = {Component::kPhysicsStep, Component::kFrame,
                                              Component::kAfterFrame, Component::kGui};

// Guards against float sums of frame times landing a hair short of a wait's end.
constexpr double kWaitEpsilon = 1e-6;

int ExecutionOrderOf(const Component& c) {
  return c.type() ? c.type()->executionOrder : 0;
}

// After every entry of lower or equal order; holes (nulls) are passed over. Entries of order 0
// are the many, so scanning from the back is short for them.
void InsertByOrder(std::vector<Component*>& list, Component& c) {
  const int order = ExecutionOrderOf(c);
  auto at = list.end();
  while (at != list.begin()) {
    const Component* before = *(at - 1);
    if (before && ExecutionOrderOf(*before) <= order) break;
    --at;
  }
  list.insert(at, &c);
}

bool ParseIndex(std::string_view text, int& index) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
  return ec == std::errc() && end == text.data() + text.size();
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string StemOf(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return std::string(file.substr(0, file.rfind('.')));
}

}  // namespace

struct EngineInternals::Lists {
  struct Waiting {
    Routine::Handle handle;
    Component* owner;
    double resumeAt;
    int64_t frameStamp;
    bool nextFrame;
  };

  // Each phase list is sorted by execution order, ties in the order the components went live.
  std::vector<Component*> phases[kPhaseCount];
  // Components that went live while their phase list was being run; they join it when the run
  // ends, so that inserting never shifts the entries the run has yet to visit.
  std::vector<Component*> joiners;
  int runningPhase = -1;
  std::vector<Component*> pendingStart;
  std::vector<Object*> destroyObjects;
  std::vector<Component*> destroyComponents;
  std::vector<Waiting> waiting;
  std::vector<Waiting> due;
  std::string pendingLoad;
  bool hasPendingLoad = false;
  std::string loadError;
  std::vector<std::unique_ptr<std::vector<Component*>>> scratch;  // stable while nesting
  std::size_t scratchDepth = 0;
  bool phaseHoles = false;  // some phase list holds nulls
};

EngineInternals::EngineInternals(Engine& engine)
    : engine_(engine), time_(engine.time_), lists_(std::make_unique<Lists>()) {
  for (auto& list : lists_->phases)
    list.reserve(256);
  lists_->joiners.reserve(64);
  lists_->pendingStart.reserve(256);
  // A crash starts a two-second wait every frame it lasts: about 120 at once, the due ones with
  // them when they end.
  lists_->waiting.reserve(256);
  lists_->due.reserve(256);
}

EngineInternals::~EngineInternals() = default;

void EngineInternals::Shutdown() {
  if (engine_.scene_) UnloadScene();
}

void EngineInternals::AddHook(EngineHook* hook) {
  hooks_.push_back(hook);
}
void EngineInternals::RemoveHook(EngineHook* hook) {
  std::erase(hooks_, hook);
}

Scene& EngineInternals::NewEmptyScene(std::string name) {
  if (engine_.scene_) UnloadScene();
  engine_.scene_ = std::make_unique<Scene>(engine_, std::move(name), -1);
  return *engine_.scene_;
}

// ---- activation ----

void EngineInternals::ComponentAdded(Component& c) {
  if (building() || !c.object().activeInHierarchy()) return;
  c.created_ = true;
  c.OnCreate();
  if (c.enabled_ && c.object().activeInHierarchy() && !c.destroyed_) GoLive(c);
}

void EngineInternals::ComponentEnabledChanged(Component& c) {
  if (c.destroyed_ || !c.object().activeInHierarchy()) return;
  if (c.enabled_ && !c.live_) {
    if (!c.created_) {
      c.created_ = true;
      c.OnCreate();
    }
    if (c.enabled_ && !c.live_) GoLive(c);
  } else if (!c.enabled_ && c.live_) {
    GoDormant(c);
  }
}

void EngineInternals::GoLive(Component& c) {
  c.live_ = true;
  c.OnEnable();
  if (!c.live_) return;  // disabled itself in OnEnable
  for (int p = 0; p < kPhaseCount; ++p) {
    if (c.unused_ & kPhaseBits[p]) continue;
    if (p == lists_->runningPhase)
      lists_->joiners.push_back(&c);
    else
      InsertByOrder(lists_->phases[p], c);
  }
  if (!c.started_) lists_->pendingStart.push_back(&c);
}

void EngineInternals::GoDormant(Component& c) {
  c.live_ = false;
  for (auto& list : lists_->phases)
    std::replace(list.begin(), list.end(), &c, static_cast<Component*>(nullptr));
  std::erase(lists_->joiners, &c);
  lists_->phaseHoles = true;
  c.OnDisable();
}

// Activation may nest (an OnCreate that activates another object), so each level borrows its
// own scratch list; lists are kept, so a steady game that toggles objects allocates nothing.
class EngineInternals::ScratchList {
 public:
  explicit ScratchList(Lists& impl) : impl_(impl) {
    if (impl_.scratch.size() <= impl_.scratchDepth) {
      impl_.scratch.push_back(std::make_unique<std::vector<Component*>>());
      impl_.scratch.back()->reserve(64);
    }
    list_ = impl_.scratch[impl_.scratchDepth++].get();
    list_->clear();
  }
  ~ScratchList() {
    list_->clear();
    --impl_.scratchDepth;
  }
  std::vector<Component*>& operator*() { return *list_; }

 private:
  Lists& impl_;
  std::vector<Component*>* list_;
};

void EngineInternals::ActivateTree(Object& root) {
  Object* roots[] = {&root};
  ActivateTrees(roots, 1);
}

void EngineInternals::ActivateTrees(Object* const* roots, std::size_t count) {
  ScratchList scratch(*lists_);
  std::vector<Component*>& all = *scratch;
  auto collect = [&](Object& o) {
    if (!o.activeInHierarchy()) return;
    for (Component* c : o.components_)
      all.push_back(c);
  };
  for (std::size_t i = 0; i < count; ++i) {
    Object& root = *roots[i];
    root.UpdateActiveInHierarchy(!root.parent() || root.parent()->activeInHierarchy());
    Scene::Walk(&root, collect);
  }
  // Every OnCreate of the batch runs before any OnEnable.
  for (std::size_t i = 0; i < all.size(); ++i) {
    Component* c = all[i];
    if (c->created_ || c->destroyed_ || !c->object().activeInHierarchy()) continue;
    c->created_ = true;
    c->OnCreate();
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    Component* c = all[i];
    if (c->created_ && c->enabled_ && !c->live_ && !c->destroyed_ &&
        c->object().activeInHierarchy())
      GoLive(*c);
  }
}

void EngineInternals::ObjectActivated(Object& o) {
  ActivateTree(o);
}

void EngineInternals::ObjectDeactivated(Object& o) {
  ScratchList scratch(*lists_);
  std::vector<Component*>& live = *scratch;
  auto collect = [&](Object& x) {
    for (Component* c : x.components_) {
      if (c->live_) live.push_back(c);
    }
  };
  Scene::Walk(&o, collect);
  o.UpdateActiveInHierarchy(false);
  for (std::size_t i = 0; i < live.size(); ++i) {
    if (live[i]->live_) GoDormant(*live[i]);
  }
}

// ---- destruction ----

void EngineInternals::Destroy(Object* object) {
  if (!object || object->destroyed_ || object->pendingDestroy_) return;
  object->pendingDestroy_ = true;
  lists_->destroyObjects.push_back(object);
}

void EngineInternals::Destroy(Component* component) {
  if (!component || component->destroyed_) return;
  lists_->destroyComponents.push_back(component);
}

void EngineInternals::DestroyNow(Component& c) {
  if (c.destroyed_) return;
  if (c.live_) GoDormant(c);
  if (c.created_) c.OnDestroy();
  c.destroyed_ = true;
  std::erase_if(lists_->waiting, [&](Lists::Waiting& w) {
    if (w.owner != &c) return false;
    w.handle.destroy();
    return true;
  });
  std::erase(lists_->pendingStart, &c);
}

void EngineInternals::DestroyNow(Object& o) {
  if (o.destroyed_) return;
  // Children first, so that parents outlive what hangs below them.
  for (Object* child : std::vector<Object*>(o.children_))
    DestroyNow(*child);
  for (Component* c : o.components_)
    DestroyNow(*c);
  o.destroyed_ = true;
  o.activeInHierarchy_ = false;
  auto& siblings = o.parent_ ? o.parent_->children_ : o.scene_->roots_;
  std::erase(siblings, &o);
}

void EngineInternals::FlushDestroyed() {
  // Callbacks of destroyed components may ask for more destruction: loop until calm.
  while (!lists_->destroyObjects.empty() || !lists_->destroyComponents.empty()) {
    std::vector<Component*> components;
    components.swap(lists_->destroyComponents);
    for (Component* c : components)
      DestroyNow(*c);
    std::vector<Object*> objects;
    objects.swap(lists_->destroyObjects);
    for (Object* o : objects)
      DestroyNow(*o);
  }
  // Holes left by components that went dormant are closed here, between phases.
  if (!lists_->phaseHoles) return;
  lists_->phaseHoles = false;
  for (auto& list : lists_->phases)
    std::erase(list, nullptr);
}

// ---- frame loop ----

void EngineInternals::RunPendingStarts() {
  auto& pending = lists_->pendingStart;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    Component* c = pending[i];
    if (c->started_ || !c->live_ || c->destroyed_) continue;
    c->started_ = true;
    c->OnStart();
  }
  std::erase_if(pending, [](Component* c) { return c->started_ || c->destroyed_; });
}

void EngineInternals::RunPhase(uint32_t bit) {
  int p = 0;
  while (kPhaseBits[p] != bit)
    ++p;
  auto& list = lists_->phases[p];
  // Components that go live during the phase join from the next phase on.
  lists_->runningPhase = p;
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (!c || !c->live_ || !c->started_) continue;
    switch (p) {
      case kPhysicsPhase:
        c->OnPhysicsStep();
        break;
      case kFramePhase:
        c->OnFrame();
        break;
      case kAfterFramePhase:
        c->OnAfterFrame();
        break;
      default:
        c->OnGui();
        break;
    }
    if (c->unused_ & bit) {  // not overridden: skip it from now on
      list[i] = nullptr;
      lists_->phaseHoles = true;
    }
  }
  lists_->runningPhase = -1;
  if (!lists_->joiners.empty()) JoinPhase(list);
  FlushDestroyed();
}

void EngineInternals::JoinPhase(std::vector<Component*>& list) {
  for (Component* c : lists_->joiners)
    InsertByOrder(list, *c);
  lists_->joiners.clear();
}

void EngineInternals::RunPhysicsStep(float dt) {
  time_.inPhysicsStep_ = true;
  time_.fixedTime_ += dt;
  {
    FrameTimer::Scope timed(timer_, FramePhase::Components);
    RunPendingStarts();
  }
  {
    FrameTimer::Scope timed(timer_, FramePhase::Physics);
    for (EngineHook* h : hooks_)
      h->BeforePhysicsStep(dt);
  }
  {
    FrameTimer::Scope timed(timer_, FramePhase::Components);
    RunPhase(Component::kPhysicsStep);
  }
  FrameTimer::Scope timed(timer_, FramePhase::Physics);
  for (EngineHook* h : hooks_)
    h->Simulate(dt);
  for (EngineHook* h : hooks_)
    h->DeliverStepEvents();
  FlushDestroyed();
  time_.inPhysicsStep_ = false;
}

// A frame covers at most Time::kMaxStepsPerFrame fixed steps of game time: with a tiny fixed step
// the game slows down instead of never finishing a frame.
float EngineInternals::LimitToSteps(float scaled) const {
  const double fixed = time_.fixedDeltaTime_;
  const double most = fixed * Time::kMaxStepsPerFrame;
  if (!(fixed > 0) || accumulator_ + scaled < most + fixed) return scaled;
  return static_cast<float>(std::max(most - accumulator_, 0.0));
}

void EngineInternals::Tick(float frameDuration) {
  assert(engine_.scene_ && "a scene must be loaded before the first frame");
  inFrame_ = true;
  const float unscaled = std::clamp(frameDuration, 0.0f, Time::kMaxFrameDuration);
  const float scaled = LimitToSteps(unscaled * time_.timeScale_);
  time_.unscaledDeltaTime_ = unscaled;
  time_.deltaTime_ = scaled;
  time_.unscaledTime_ += unscaled;
  time_.time_ += scaled;

  RunPendingStarts();
  const double fixed = time_.fixedDeltaTime_;
  accumulator_ += scaled;
  for (int steps = 0; fixed > 0 && accumulator_ >= fixed && steps < Time::kMaxStepsPerFrame;
       ++steps) {
    RunPhysicsStep(time_.fixedDeltaTime_);
    accumulator_ -= fixed;
  }
  if (fixed > 0 && accumulator_ >= fixed) accumulator_ = 0;  // the cap's rounding remainder
  const float alpha = fixed > 0 ? static_cast<float>(accumulator_ / fixed) : 0.0f;
  {
    FrameTimer::Scope timed(timer_, FramePhase::Physics);
    for (EngineHook* h : hooks_)
      h->AfterPhysicsSteps(alpha);
  }
  RunFramePhases();
  for (EngineHook* h : hooks_)
    h->EndFrame();
  ++time_.frameCount_;
  inFrame_ = false;
  ApplyPendingLoad();
}

void EngineInternals::RunFramePhases() {
  {
    FrameTimer::Scope timed(timer_, FramePhase::Components);
    RunPendingStarts();
    RunPhase(Component::kFrame);
    ResumeRoutines();
    FlushDestroyed();
  }
  {
    FrameTimer::Scope timed(timer_, FramePhase::Animation);
    for (EngineHook* h : hooks_)
      h->Animate(time_.deltaTime_);
  }
  FrameTimer::Scope timed(timer_, FramePhase::Components);
  RunPhase(Component::kAfterFrame);
  for (int pass = 0; pass < Engine::kGuiPassesPerFrame; ++pass) {
    for (EngineHook* h : hooks_)
      h->BeginGuiPass(pass);
    RunPhase(Component::kGui);
  }
}

// ---- routines ----

void EngineInternals::ScheduleRoutine(Routine::Handle h, double resumeAt, bool nextFrame) {
  lists_->waiting.push_back({h, h.promise().owner, resumeAt, time_.frameCount_, nextFrame});
}

std::size_t EngineInternals::routineCount() const {
  return lists_->waiting.size();
}

void EngineInternals::ResumeRoutines() {
  auto& waiting = lists_->waiting;
  auto& due = lists_->due;
  due.clear();
  const double now = time_.time_ + kWaitEpsilon;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < waiting.size(); ++i) {
    Lists::Waiting& w = waiting[i];
    bool ready = w.nextFrame ? w.frameStamp < time_.frameCount_ : now >= w.resumeAt;
    if (ready)
      due.push_back(w);
    else
      waiting[kept++] = w;
  }
  waiting.resize(kept);
  // Resuming may schedule new waits; they land in `waiting`, never in this pass.
  for (Lists::Waiting& w : due) {
    if (w.owner->destroyed_) {
      w.handle.destroy();
      continue;
    }
    w.handle.resume();
    if (w.handle.done()) w.handle.destroy();
  }
  due.clear();
}

namespace detail {

void ScheduleAfterSeconds(Routine::Handle h, float seconds) {
  Engine& e = h.promise().owner->engine();
  EngineInternals::Of(e).ScheduleRoutine(h, e.time().time() + seconds, false);
}

void ScheduleNextFrame(Routine::Handle h) {
  EngineInternals::Of(h.promise().owner->engine()).ScheduleRoutine(h, 0, true);
}

}  // namespace detail

// ---- scenes ----

// Always deferred: a request from an OnCreate, OnEnable or OnDestroy outside a frame (during a
// load or an unload) must not replace the scene whose callbacks are running.
void EngineInternals::RequestLoad(std::string_view nameOrPath) {
  lists_->pendingLoad = std::string(nameOrPath);
  lists_->hasPendingLoad = true;
}

std::string EngineInternals::TakeLoadError() {
  return std::exchange(lists_->loadError, {});
}

void EngineInternals::ApplyPendingLoad() {
  if (!lists_->hasPendingLoad) return;
  lists_->hasPendingLoad = false;
  // The new scene's callbacks may ask for another load, which waits for the end of next frame.
  const std::string request = std::move(lists_->pendingLoad);
  std::string error;
  if (!LoadSceneNow(request, error)) lists_->loadError = error;
}

bool EngineInternals::LoadSceneNow(std::string_view nameOrPath, std::string& error) {
  if (!sceneSource_) {
    error = "no scene source to load \"" + std::string(nameOrPath) + "\" from";
    return false;
  }
  std::string name(nameOrPath);
  std::string request(nameOrPath);
  int index = -1;
  if (ParseIndex(nameOrPath, index)) {
    if (!sceneSource_->NameOfIndex(index, name, &error)) {
      if (error.empty()) error = "no scene with build index " + request;
      return false;
    }
    request = name;
  } else {
    if (EndsWith(name, ".json")) name = StemOf(name);
    std::string candidate;
    for (int i = 0; sceneSource_->NameOfIndex(i, candidate); ++i) {
      if (candidate == name) index = i;
    }
  }
  auto next = std::make_unique<Scene>(engine_, name, index);
  BeginBuild();
  bool ok = sceneSource_->Load(request, *next, error);
  EndBuild();
  if (!ok) return false;  // `next` goes without a single callback having run
  if (engine_.scene_) UnloadScene();
  engine_.scene_ = std::move(next);
  accumulator_ = 0;
  std::vector<Object*> roots(engine_.scene_->roots());
  BeginBuild();
  for (Object* root : roots)
    for (EngineHook* h : hooks_)
      h->TreeBuilt(*root);
  EndBuild();
  ActivateTrees(roots.data(), roots.size());
  return true;
}

void EngineInternals::UnloadScene() {
  for (EngineHook* h : hooks_)
    h->SceneUnloading(*engine_.scene_);
  for (Object* root : std::vector<Object*>(engine_.scene_->roots()))
    DestroyNow(*root);
  lists_->destroyObjects.clear();
  lists_->destroyComponents.clear();
  for (auto& list : lists_->phases)
    list.clear();
  lists_->joiners.clear();
  lists_->pendingStart.clear();
  for (auto& w : lists_->waiting)
    w.handle.destroy();
  lists_->waiting.clear();
  engine_.scene_.reset();
}

Object* EngineInternals::Instantiate(const Template& t, Object* parent, const Vec3* position,
                                     const Quat* rotation) {
  if (!sceneSource_ || !engine_.scene_) return nullptr;
  BeginBuild();
  Object* root = sceneSource_->Instantiate(*engine_.scene_, t, parent);
  EndBuild();
  if (!root) return nullptr;
  if (position) root->SetPositionAndRotation(*position, *rotation);
  BeginBuild();
  for (EngineHook* h : hooks_)
    h->TreeBuilt(*root);
  EndBuild();
  ActivateTree(*root);
  return root;
}

}  // namespace bg
