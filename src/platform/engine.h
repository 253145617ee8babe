// The component engine: objects in a tree, components with callbacks, the frame loop, scenes,
// templates, routines and time.
//
// Frame order: pending starts; zero or more fixed physics steps (each: OnPhysicsStep of every
// component, the simulation, then the contact and trigger callbacks it produced); OnFrame; routines
// whose wait ended; animation; OnAfterFrame; interface passes (OnGui, kGuiPassesPerFrame times).
// Within a phase, components run by their type's execution order (ExecutionOrder below).
// Destruction requested during a phase takes effect when that phase ends; a scene load requested
// during a frame happens when the frame ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/routine.h"

namespace bg {

class Engine;
class EngineInternals;
class Scene;
class Object;
class Component;
class Collider;
struct Collision;
struct PointerEvent;
class Input;
class Prefs;
class Device;
class Physics;
class Ui;
class Audio;
class Ads;
class Animation;

// Something a scene file can define and fields can reference by name: physics materials, render
// materials, sky materials, templates.
class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

// An object tree kept in scene data, instantiated at run time (Engine::Instantiate).
class Template : public Asset {
 public:
  // Opaque definition owned by the scene loader.
  virtual ~Template() = default;
};

// Time as components see it. Inside a physics step deltaTime() is the fixed step.
class Time {
 public:
  float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  // Scaled time since start; during a physics step, the time of that step.
  double time() const { return inPhysicsStep_ ? fixedTime_ : time_; }
  double unscaledTime() const { return unscaledTime_; }
  // Frames completed since start: 0 during the first frame, 1 once it is over.
  int64_t frameCount() const { return frameCount_; }
  float timeScale() const { return timeScale_; }
  bool inPhysicsStep() const { return inPhysicsStep_; }

  void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  void setFixedDeltaTime(float dt) { fixedDeltaTime_ = dt; }

  // Longest frame the loop accepts; longer frames are clamped so a stall never floods steps.
  static constexpr float kMaxFrameDuration = 0.333f;
  // Most physics steps one frame runs. A frame that would need more (a fixed step below
  // kMaxFrameDuration / kMaxStepsPerFrame, about 5 ms, in a stall, or a huge time scale) covers
  // only this many steps of game time: the game slows down instead of hanging.
  static constexpr int kMaxStepsPerFrame = 64;

 private:
  friend class EngineInternals;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0, fixedDeltaTime_ = 0.02f, timeScale_ = 1;
  double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
  int64_t frameCount_ = 0;
  bool inPhysicsStep_ = false;
};

// When each component type's per-frame callbacks run within a phase (physics step, frame, after
// frame, interface): lower first, ties in the order the components were enabled. Set once per type
// at registration; unregistered types run at 0. Gaps leave room for types added between.
namespace ExecutionOrder {
// Tricks read the pose the last simulation left, before the bicycle's step turns the frame.
inline constexpr int kTricks = -110;
inline constexpr int kBicycleInput = -100;  // input sampling, then the hop
inline constexpr int kSuspension = -50;     // suspension visuals follow the frame's input
inline constexpr int kDefault = 0;          // everything that states no order
inline constexpr int kRiderAnimation = 0;   // animation parameters from the bicycle's state
inline constexpr int kProceduralIK = 10;    // procedural targets after the animation parameters
inline constexpr int kBicycleStatus = 50;   // crash and mount switches see this frame's state
inline constexpr int kTouchControls = 100;  // edge flags clear after every reader of the frame
inline constexpr int kWallet = 150;         // the wallet clamp sees every change of the frame
// After-frame updates: the camera's target is chosen, the free look turns the view, then the
// follow camera places itself and looks at the target.
inline constexpr int kCameraTarget = -20;
inline constexpr int kFreeLook = -10;
inline constexpr int kFollowCamera = 0;
}  // namespace ExecutionOrder

// A registered component type: its name in scene files, its fields and its execution order.
struct ComponentType {
  std::string name;
  int executionOrder = ExecutionOrder::kDefault;
  const RecordDesc* fields = nullptr;
  Component* (*create)() = nullptr;
  // The address that the type's FieldDesc accessors expect (the derived object).
  void* (*fieldOwner)(Component& c) = nullptr;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Get();

  // T needs a default constructor and a static Describe(Fields<T>&).
  template <class T>
  void Add(const char* name, int executionOrder = ExecutionOrder::kDefault) {
    ComponentType type;
    type.name = name;
    type.executionOrder = executionOrder;
    type.fields = &detail::RecordOf<T>(name);
    type.create = []() -> Component* { return new T(); };
    type.fieldOwner = [](Component& c) -> void* { return static_cast<T*>(&c); };
    Register(std::move(type), TypeSlot<T>());
  }
  const ComponentType* Find(std::string_view name) const;
  template <class T>
  static const ComponentType* TypeFor() {
    return TypeSlot<T>();
  }
  const std::vector<std::unique_ptr<ComponentType>>& all() const { return types_; }

 private:
  template <class T>
  static const ComponentType*& TypeSlot() {
    static const ComponentType* slot = nullptr;
    return slot;
  }
  void Register(ComponentType type, const ComponentType*& slot);
  std::vector<std::unique_ptr<ComponentType>> types_;
};

// A registered asset type that scene files can define ("assets": [{"type": "PhysicsMaterial",
// ...}]).
struct AssetType {
  std::string name;
  const RecordDesc* fields = nullptr;
  Asset* (*create)() = nullptr;
};

class AssetRegistry {
 public:
  static AssetRegistry& Get();
  // T needs a default constructor and a static Describe(Fields<T>&).
  template <class T>
  void Add(const char* name) {
    AssetType type;
    type.name = name;
    type.fields = &detail::RecordOf<T>(name);
    type.create = []() -> Asset* { return new T(); };
    Register(std::move(type));
  }
  const AssetType* Find(std::string_view name) const;

 private:
  void Register(AssetType type);
  std::vector<std::unique_ptr<AssetType>> types_;
};

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  // Layer index 0..31 for physics filtering and ray casts.
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // False once destroyed; the object stays readable until its scene unloads, so that references
  // held elsewhere never dangle.
  bool alive() const { return !destroyed_; }

  // Transform, local to the parent.
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(Quat q);
  void setLocalScale(Vec3 s);
  void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::Euler(e)); }

  // Transform in world space. worldTransform() gives all three parts for one walk up the
  // hierarchy (readers that need more than one part, like the renderer, use it).
  struct WorldTransform {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  WorldTransform worldTransform() const;
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  void setEulerAngles(Vec3 e) { setRotation(Quat::Euler(e)); }
  void SetPositionAndRotation(Vec3 p, Quat q);
  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse() * world; }
  // Counts writes of this object's transform through the setters above. The physics layer
  // compares it to notice game code teleporting a body.
  uint64_t transformRevision() const { return transformRevision_; }

  // Hierarchy.
  Object* parent() const { return parent_; }
  // keepWorld: the world pose stays as it is (the local one is recomputed).
  void SetParent(Object* parent, bool keepWorld = true);
  std::size_t childCount() const { return children_.size(); }
  Object* child(std::size_t i) const { return children_[i]; }
  const std::vector<Object*>& children() const { return children_; }
  // Direct child with that name, or a path of names separated by '/' below this object.
  Object* Find(std::string_view path) const;
  Object* root();
  // Path from the scene root, names joined by '/'.
  std::string path() const;
  bool IsChildOf(const Object& ancestor) const;

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  Component* AddComponent(const ComponentType& type);
  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  // This object and its descendants, depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<Component*>& components() const { return components_; }

  Scene& scene() const { return *scene_; }
  Engine& engine() const;

 private:
  friend class Scene;
  friend class EngineInternals;
  explicit Object(Scene& scene);
  Component* Attach(Component* c, const ComponentType* type);
  void UpdateActiveInHierarchy(bool parentActive);
  void SetWorldPoseSilently(Vec3 p, Quat q);
  const WorldTransform& CachedWorld() const;
  void InvalidateWorld();

  Scene* scene_;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<Component*> components_;  // owned by the scene
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  bool pendingDestroy_ = false;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();
  uint64_t transformRevision_ = 0;
  // World pose computed on read; a dirty object's descendants are dirty too.
  mutable WorldTransform world_;
  mutable bool worldDirty_ = true;
  friend class PhysicsTransformAccess;
};

// Base of every behaviour. Override the callbacks you need; unused ones cost nothing per frame.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  Object& object() const { return *object_; }
  Engine& engine() const;
  Scene& scene() const;
  const ComponentType* type() const { return type_; }
  // Registered type name, or "" for unregistered (test) components.
  std::string_view typeName() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool alive() const { return !destroyed_; }

  // Runs `routine` now up to its first wait; the engine resumes it later. It ends with this
  // component (destroying the component destroys its suspended routines).
  void StartRoutine(Routine routine);

  // Shorthands for partner lookups.
  template <class T>
  T* GetComponent() const {
    return object_->GetComponent<T>();
  }

  // Callbacks, named after when they run.
  virtual void OnCreate() { Unused(kCreate); }  // first activation, before anything else
  virtual void OnEnable() { Unused(kEnable); }
  virtual void OnStart() { Unused(kStart); }  // once, before the first step or frame
  virtual void OnPhysicsStep() { Unused(kPhysicsStep); }
  virtual void OnFrame() { Unused(kFrame); }
  virtual void OnAfterFrame() { Unused(kAfterFrame); }
  virtual void OnGui() { Unused(kGui); }
  virtual void OnDisable() { Unused(kDisable); }
  virtual void OnDestroy() { Unused(kDestroy); }
  virtual void OnContactBegin(const Collision&) { Unused(kContact); }
  virtual void OnTriggerEnter(Collider&) { Unused(kTriggerEnter); }
  virtual void OnTriggerStay(Collider&) { Unused(kTriggerStay); }
  virtual void OnTriggerLeave(Collider&) { Unused(kTriggerLeave); }
  virtual void OnPointerDown(const PointerEvent&) { Unused(kPointerDown); }
  virtual void OnPointerUp(const PointerEvent&) { Unused(kPointerUp); }
  virtual void OnPointerDrag(const PointerEvent&) { Unused(kPointerDrag); }

  // Bits of callbacks a component has shown it does not override.
  enum CallbackBit : uint32_t {
    kCreate = 1u << 0,
    kEnable = 1u << 1,
    kStart = 1u << 2,
    kPhysicsStep = 1u << 3,
    kFrame = 1u << 4,
    kAfterFrame = 1u << 5,
    kGui = 1u << 6,
    kDisable = 1u << 7,
    kDestroy = 1u << 8,
    kContact = 1u << 9,
    kTriggerEnter = 1u << 10,
    kTriggerStay = 1u << 11,
    kTriggerLeave = 1u << 12,
    kPointerDown = 1u << 13,
    kPointerUp = 1u << 14,
    kPointerDrag = 1u << 15,
  };
  uint32_t unusedCallbacks() const { return unused_; }

 private:
  friend class Object;
  friend class Scene;
  friend class EngineInternals;
  void Unused(uint32_t bit) { unused_ |= bit; }

  Object* object_ = nullptr;
  const ComponentType* type_ = nullptr;
  uint32_t unused_ = 0;
  bool enabled_ = true;
  bool created_ = false;  // OnCreate ran
  bool live_ = false;     // between OnEnable and OnDisable
  bool started_ = false;
  bool destroyed_ = false;
};

// Services other than the core, provided by the application. Pointers may be null where a build
// has no such service (tests that only need the core).
struct Services {
  Input* input = nullptr;
  Prefs* prefs = nullptr;
  Device* device = nullptr;
  Physics* physics = nullptr;
  Ui* ui = nullptr;
  Audio* audio = nullptr;
  Ads* ads = nullptr;
  Animation* animation = nullptr;
};

class Scene {
 public:
  explicit Scene(Engine& engine, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  Engine& engine() const { return *engine_; }
  void SetIdentity(std::string name, int buildIndex) {
    name_ = std::move(name);
    buildIndex_ = buildIndex;
  }

  // A new, active object at the root (or under `parent`). Callbacks of components added to it
  // run as they are added (OnCreate, OnEnable) when it is active in the hierarchy.
  Object* CreateObject(std::string name, Object* parent = nullptr);
  const std::vector<Object*>& roots() const { return roots_; }

  // Lookups. By name and tag consider active objects only (as the game expects of tags).
  Object* FindByName(std::string_view name, bool includeInactive = false) const;
  Object* FindWithTag(std::string_view tag) const;
  void FindAllWithTag(std::string_view tag, std::vector<Object*>& out) const;
  // "A/B/C" from the roots.
  Object* FindByPath(std::string_view path) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
  Component* FindComponentOfType(const ComponentType& type, bool includeInactive = false) const;
  // Every object, depth first from the roots (including inactive and destroyed-but-pending).
  template <class F>
  void ForEachObject(F&& f) const;

  // Assets the scene file defined, by name.
  Asset* FindAsset(std::string_view name) const;
  void AddAsset(std::unique_ptr<Asset> asset);
  const std::vector<std::unique_ptr<Asset>>& assets() const { return assets_; }

 private:
  friend class EngineInternals;
  friend class Object;
  template <class F>
  static void Walk(Object* o, F& f);

  Engine* engine_;
  std::string name_;
  int buildIndex_;
  std::vector<Object*> roots_;
  std::vector<std::unique_ptr<Object>> objects_;        // every object ever made in this scene
  std::vector<std::unique_ptr<Component>> components_;  // likewise
  std::vector<std::unique_ptr<Asset>> assets_;
};

// The engine as components see it: time, random numbers, the scene, services, scene changes,
// instantiation and destruction. The frame loop's machinery and the hooks of the engine's own
// subsystems are internal to the engine (engine/core/engine_internals.h).
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static constexpr int kGuiPassesPerFrame = 2;  // layout, then drawing

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  // The game's shared random numbers, seeded from the command line (--seed), so that headless
  // runs repeat exactly.
  Random& random() { return random_; }
  Scene& scene() { return *scene_; }
  const Scene& scene() const { return *scene_; }
  bool hasScene() const { return scene_ != nullptr; }

  Services& services() { return services_; }
  Input& input() const { return *services_.input; }
  Prefs& prefs() const { return *services_.prefs; }
  Device& device() const { return *services_.device; }
  Physics& physics() const { return *services_.physics; }
  Ui& ui() const { return *services_.ui; }
  Audio& audio() const { return *services_.audio; }

  // Requests a scene change at the end of the current frame (between frames: of the next one);
  // the last request of a frame wins. Name, build index or .json path. Everything of the current
  // scene goes, its routines too; only class-wide state survives. A scene that fails to load
  // leaves the current one, and the error goes to the developer log.
  void LoadScene(std::string_view nameOrPath);
  void LoadScene(int buildIndex);

  // Copies of a template, created active under `parent` (or at the root).
  Object* Instantiate(const Template& t, Vec3 position, Quat rotation, Object* parent = nullptr);
  // Likewise, at the template's own position and rotation.
  Object* Instantiate(const Template& t, Object* parent = nullptr);
  // Destroys at the end of the current phase (children and components too).
  void Destroy(Object* object);
  void Destroy(Component* component);

  // Runs one frame of `frameDuration` unscaled seconds (clamped to Time::kMaxFrameDuration).
  void Tick(float frameDuration);
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

 private:
  friend class EngineInternals;

  Time time_;
  Random random_{1};
  Services services_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<EngineInternals> internals_;
  bool quitRequested_ = false;
};

// ---- templates ----

namespace detail {
template <class C>
Component* FindComponentOn(Object& object) {
  return object.GetComponent<C>();
}
}  // namespace detail

inline Engine& Object::engine() const {
  return scene_->engine();
}
inline Engine& Component::engine() const {
  return object_->engine();
}
inline Scene& Component::scene() const {
  return object_->scene();
}

template <class T, class... Args>
T* Object::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  return static_cast<T*>(
      Attach(new T(std::forward<Args>(args)...), ComponentRegistry::TypeFor<T>()));
}

template <class T>
T* Object::GetComponent() const {
  for (Component* c : components_) {
    if (c->alive())
      if (T* t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}

template <class T>
void Object::GetComponents(std::vector<T*>& out) const {
  for (Component* c : components_) {
    if (c->alive())
      if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Object* c : children_) {
    if (!c->alive()) continue;
    if (T* t = c->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
void Object::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  GetComponents<T>(out);
  for (Object* c : children_) {
    if (c->alive()) c->GetComponentsInChildren<T>(out, includeInactive);
  }
}

template <class T>
T* Object::GetComponentInParent() const {
  for (const Object* o = this; o; o = o->parent_) {
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class F>
void Scene::Walk(Object* o, F& f) {
  f(*o);
  for (Object* c : o->children_)
    Walk(c, f);
}

template <class F>
void Scene::ForEachObject(F&& f) const {
  for (Object* r : roots_)
    Walk(r, f);
}

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  ForEachObject([&](Object& o) {
    if (found || !o.alive() || (!includeInactive && !o.activeInHierarchy())) return;
    found = o.GetComponent<T>();
  });
  return found;
}

template <class T>
void Scene::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  ForEachObject([&](Object& o) {
    if (o.alive() && (includeInactive || o.activeInHierarchy())) o.GetComponents<T>(out);
  });
}

}  // namespace bg
