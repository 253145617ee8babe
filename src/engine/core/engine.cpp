#include "platform/engine.h"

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

struct Engine::Impl {
  struct Waiting {
    Routine::Handle handle;
    Component* owner;
    double resumeAt;
    int64_t frameStamp;
    bool nextFrame;
  };

  std::vector<Component*> phases[kPhaseCount];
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

Engine::Engine() : impl_(std::make_unique<Impl>()) {
  for (auto& list : impl_->phases)
    list.reserve(256);
  impl_->pendingStart.reserve(256);
  impl_->waiting.reserve(64);
  impl_->due.reserve(64);
}

Engine::~Engine() {
  if (scene_) UnloadScene();
}

void Engine::Shutdown() {
  if (scene_) UnloadScene();
}

void Engine::AddHook(EngineHook* hook) {
  hooks_.push_back(hook);
}
void Engine::RemoveHook(EngineHook* hook) {
  std::erase(hooks_, hook);
}

Scene& Engine::NewEmptyScene(std::string name) {
  if (scene_) UnloadScene();
  scene_ = std::make_unique<Scene>(*this, std::move(name), -1);
  return *scene_;
}

// ---- activation ----

void Engine::ComponentAdded(Component& c) {
  if (building() || !c.object().activeInHierarchy()) return;
  c.created_ = true;
  c.OnCreate();
  if (c.enabled_ && c.object().activeInHierarchy() && !c.destroyed_) GoLive(c);
}

void Engine::ComponentEnabledChanged(Component& c) {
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

void Engine::GoLive(Component& c) {
  c.live_ = true;
  c.OnEnable();
  if (!c.live_) return;  // disabled itself in OnEnable
  for (int p = 0; p < kPhaseCount; ++p) {
    if (!(c.unused_ & kPhaseBits[p])) impl_->phases[p].push_back(&c);
  }
  if (!c.started_) impl_->pendingStart.push_back(&c);
}

void Engine::GoDormant(Component& c) {
  c.live_ = false;
  for (auto& list : impl_->phases)
    std::replace(list.begin(), list.end(), &c, static_cast<Component*>(nullptr));
  impl_->phaseHoles = true;
  c.OnDisable();
}

// Activation may nest (an OnCreate that activates another object), so each level borrows its
// own scratch list; lists are kept, so a steady game that toggles objects allocates nothing.
class Engine::ScratchList {
 public:
  explicit ScratchList(Impl& impl) : impl_(impl) {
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
  Impl& impl_;
  std::vector<Component*>* list_;
};

void Engine::ActivateTree(Object& root) {
  Object* roots[] = {&root};
  ActivateTrees(roots, 1);
}

void Engine::ActivateTrees(Object* const* roots, std::size_t count) {
  ScratchList scratch(*impl_);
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

void Engine::ObjectActivated(Object& o) {
  ActivateTree(o);
}

void Engine::ObjectDeactivated(Object& o) {
  ScratchList scratch(*impl_);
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

void Engine::Destroy(Object* object) {
  if (!object || object->destroyed_ || object->pendingDestroy_) return;
  object->pendingDestroy_ = true;
  impl_->destroyObjects.push_back(object);
}

void Engine::Destroy(Component* component) {
  if (!component || component->destroyed_) return;
  impl_->destroyComponents.push_back(component);
}

void Engine::DestroyNow(Component& c) {
  if (c.destroyed_) return;
  if (c.live_) GoDormant(c);
  if (c.created_) c.OnDestroy();
  c.destroyed_ = true;
  std::erase_if(impl_->waiting, [&](Impl::Waiting& w) {
    if (w.owner != &c) return false;
    w.handle.destroy();
    return true;
  });
  std::erase(impl_->pendingStart, &c);
}

void Engine::DestroyNow(Object& o) {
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

void Engine::FlushDestroyed() {
  // Callbacks of destroyed components may ask for more destruction: loop until calm.
  while (!impl_->destroyObjects.empty() || !impl_->destroyComponents.empty()) {
    std::vector<Component*> components;
    components.swap(impl_->destroyComponents);
    for (Component* c : components)
      DestroyNow(*c);
    std::vector<Object*> objects;
    objects.swap(impl_->destroyObjects);
    for (Object* o : objects)
      DestroyNow(*o);
  }
  // Holes left by components that went dormant are closed here, between phases.
  if (!impl_->phaseHoles) return;
  impl_->phaseHoles = false;
  for (auto& list : impl_->phases)
    std::erase(list, nullptr);
}

// ---- frame loop ----

void Engine::RunPendingStarts() {
  auto& pending = impl_->pendingStart;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    Component* c = pending[i];
    if (c->started_ || !c->live_ || c->destroyed_) continue;
    c->started_ = true;
    c->OnStart();
  }
  std::erase_if(pending, [](Component* c) { return c->started_ || c->destroyed_; });
}

void Engine::RunPhase(uint32_t bit) {
  int p = 0;
  while (kPhaseBits[p] != bit)
    ++p;
  auto& list = impl_->phases[p];
  // Components that go live during the phase join from the next phase on.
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
      impl_->phaseHoles = true;
    }
  }
  FlushDestroyed();
}

void Engine::RunPhysicsStep(float dt) {
  time_.inPhysicsStep_ = true;
  time_.fixedTime_ += dt;
  RunPendingStarts();
  for (EngineHook* h : hooks_)
    h->BeforePhysicsStep(dt);
  RunPhase(Component::kPhysicsStep);
  for (EngineHook* h : hooks_)
    h->Simulate(dt);
  for (EngineHook* h : hooks_)
    h->DeliverStepEvents();
  FlushDestroyed();
  time_.inPhysicsStep_ = false;
}

void Engine::Tick(float frameDuration) {
  assert(scene_ && "a scene must be loaded before the first frame");
  inFrame_ = true;
  const float unscaled = std::clamp(frameDuration, 0.0f, Time::kMaxFrameDuration);
  const float scaled = unscaled * time_.timeScale_;
  time_.unscaledDeltaTime_ = unscaled;
  time_.deltaTime_ = scaled;
  time_.unscaledTime_ += unscaled;
  time_.time_ += scaled;

  RunPendingStarts();
  const double fixed = time_.fixedDeltaTime_;
  accumulatorD_ += scaled;
  while (fixed > 0 && accumulatorD_ >= fixed) {
    RunPhysicsStep(time_.fixedDeltaTime_);
    accumulatorD_ -= fixed;
  }
  const float alpha = fixed > 0 ? static_cast<float>(accumulatorD_ / fixed) : 0.0f;
  for (EngineHook* h : hooks_)
    h->AfterPhysicsSteps(alpha);

  RunPendingStarts();
  RunPhase(Component::kFrame);
  ResumeRoutines();
  FlushDestroyed();
  for (EngineHook* h : hooks_)
    h->Animate(scaled);
  RunPhase(Component::kAfterFrame);
  for (int pass = 0; pass < kGuiPassesPerFrame; ++pass) {
    for (EngineHook* h : hooks_)
      h->BeginGuiPass(pass);
    RunPhase(Component::kGui);
  }
  for (EngineHook* h : hooks_)
    h->EndFrame();
  ++time_.frameCount_;
  inFrame_ = false;
  ApplyPendingLoad();
}

// ---- routines ----

void Engine::ScheduleRoutine(Routine::Handle h, double resumeAt, bool nextFrame) {
  impl_->waiting.push_back({h, h.promise().owner, resumeAt, time_.frameCount_, nextFrame});
}

std::size_t Engine::routineCount() const {
  return impl_->waiting.size();
}

void Engine::ResumeRoutines() {
  auto& waiting = impl_->waiting;
  auto& due = impl_->due;
  due.clear();
  const double now = time_.time_ + kWaitEpsilon;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < waiting.size(); ++i) {
    Impl::Waiting& w = waiting[i];
    bool ready = w.nextFrame ? w.frameStamp < time_.frameCount_ : now >= w.resumeAt;
    if (ready)
      due.push_back(w);
    else
      waiting[kept++] = w;
  }
  waiting.resize(kept);
  // Resuming may schedule new waits; they land in `waiting`, never in this pass.
  for (Impl::Waiting& w : due) {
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
  e.ScheduleRoutine(h, e.time().time() + seconds, false);
}

void ScheduleNextFrame(Routine::Handle h) {
  h.promise().owner->engine().ScheduleRoutine(h, 0, true);
}

}  // namespace detail

// ---- scenes ----

void Engine::LoadScene(std::string_view nameOrPath) {
  if (!inFrame_) {
    std::string error;
    if (!LoadSceneNow(nameOrPath, error)) impl_->loadError = error;
    return;
  }
  impl_->pendingLoad = std::string(nameOrPath);
  impl_->hasPendingLoad = true;
}

void Engine::LoadScene(int buildIndex) {
  LoadScene(std::to_string(buildIndex));
}

std::string Engine::TakeLoadError() {
  return std::exchange(impl_->loadError, {});
}

void Engine::ApplyPendingLoad() {
  if (!impl_->hasPendingLoad) return;
  impl_->hasPendingLoad = false;
  std::string error;
  if (!LoadSceneNow(impl_->pendingLoad, error)) impl_->loadError = error;
}

bool Engine::LoadSceneNow(std::string_view nameOrPath, std::string& error) {
  if (!sceneSource_) {
    error = "no scene source to load \"" + std::string(nameOrPath) + "\" from";
    return false;
  }
  std::string name(nameOrPath);
  std::string request(nameOrPath);
  int index = -1;
  if (ParseIndex(nameOrPath, index)) {
    if (!sceneSource_->NameOfIndex(index, name)) {
      error = "no scene with build index " + request;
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
  auto next = std::make_unique<Scene>(*this, name, index);
  BeginBuild();
  bool ok = sceneSource_->Load(request, *next, error);
  EndBuild();
  if (!ok) return false;  // `next` goes without a single callback having run
  if (scene_) UnloadScene();
  scene_ = std::move(next);
  accumulatorD_ = 0;
  std::vector<Object*> roots(scene_->roots());
  BeginBuild();
  for (Object* root : roots)
    for (EngineHook* h : hooks_)
      h->TreeBuilt(*root);
  EndBuild();
  ActivateTrees(roots.data(), roots.size());
  return true;
}

void Engine::UnloadScene() {
  for (EngineHook* h : hooks_)
    h->SceneUnloading(*scene_);
  for (Object* root : std::vector<Object*>(scene_->roots()))
    DestroyNow(*root);
  impl_->destroyObjects.clear();
  impl_->destroyComponents.clear();
  for (auto& list : impl_->phases)
    list.clear();
  impl_->pendingStart.clear();
  for (auto& w : impl_->waiting)
    w.handle.destroy();
  impl_->waiting.clear();
  scene_.reset();
}

Object* Engine::Instantiate(const Template& t, Vec3 position, Quat rotation, Object* parent) {
  return InstantiateAt(t, parent, &position, &rotation);
}

Object* Engine::Instantiate(const Template& t, Object* parent) {
  return InstantiateAt(t, parent, nullptr, nullptr);
}

Object* Engine::InstantiateAt(const Template& t, Object* parent, const Vec3* position,
                              const Quat* rotation) {
  if (!sceneSource_ || !scene_) return nullptr;
  BeginBuild();
  Object* root = sceneSource_->Instantiate(*scene_, t, parent);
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
