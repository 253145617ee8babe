/*
 * Forwards the public calls to EngineInternals. Destroy and LoadScene only queue their work:
 * destruction happens at a later flush, a load at the end of a Tick.
 */
#include "platform/engine.h"

#include <string>

#include "engine/core/engine_internals.h"

namespace bg {

Engine::Engine() : internals_(std::make_unique<EngineInternals>(*this)) {}

Engine::~Engine() {
  // Runs while the members still exist, since unloading calls back into components.
  internals_->Shutdown();
}

void Engine::LoadScene(std::string_view nameOrPath) {
  internals_->RequestLoad(nameOrPath);
}

void Engine::LoadScene(int buildIndex) {
  // Travels as text, 3 as "3", and LoadSceneNow parses it back into an index.
  internals_->RequestLoad(std::to_string(buildIndex));
}

Object* Engine::Instantiate(const Template& t, Vec3 position, Quat rotation, Object* parent) {
  return internals_->Instantiate(t, parent, &position, &rotation);
}

Object* Engine::Instantiate(const Template& t, Object* parent) {
  return internals_->Instantiate(t, parent, nullptr, nullptr);
}

void Engine::Destroy(Object* object) {
  internals_->Destroy(object);
}

void Engine::Destroy(Component* component) {
  internals_->Destroy(component);
}

void Engine::Tick(float frameDuration) {
  internals_->Tick(frameDuration);
}

}  // namespace bg
