/*
 * Declares the animator's data fields, checks them, and passes its calls on to the AnimatorRuntime
 * that plays the states. Validate works on the authored data alone, so it needs no bound runtime.
 * OnCreate binds the runtime to the clip library, and OnEnable and OnDisable put the animator on
 * and off the animation service's list, through which Evaluate is reached. Parameter setters write
 * into the animator's own parameter list, which the runtime reads when it next computes speeds and
 * tests transitions.
 */
#include <set>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator_runtime.h"
#include "engine/scene_io/json_document.h"
#include "platform/animation.h"

namespace bg {

void AnimatorParameter::Describe(Fields<AnimatorParameter>& f) {
  f("name", &AnimatorParameter::name)("type", &AnimatorParameter::type);
  f("floatValue", &AnimatorParameter::floatValue)("boolValue", &AnimatorParameter::boolValue);
}

void AnimatorState::Describe(Fields<AnimatorState>& f) {
  f("name", &AnimatorState::name)("clip", &AnimatorState::clip)("loop", &AnimatorState::loop);
  f("speed", &AnimatorState::speed)("speedParameter", &AnimatorState::speedParameter);
}

void AnimatorCondition::Describe(Fields<AnimatorCondition>& f) {
  f("parameter", &AnimatorCondition::parameter)("mode", &AnimatorCondition::mode);
  f("threshold", &AnimatorCondition::threshold);
}

void AnimatorTransition::Describe(Fields<AnimatorTransition>& f) {
  f("from", &AnimatorTransition::from)("to", &AnimatorTransition::to);
  f("conditions", &AnimatorTransition::conditions);
  f("hasExitTime", &AnimatorTransition::hasExitTime);
  f("exitTime", &AnimatorTransition::exitTime).Min(0);
  // A duration of 0 is allowed and makes the runtime cut straight to the target state.
  f("duration", &AnimatorTransition::duration).Min(0);
}

// The runtime keeps a reference to this animator and reads its lists by index, so states and
// parameters must keep their order once it is bound.
Animator::Animator() : runtime_(std::make_unique<detail::AnimatorRuntime>(*this)) {}
// Defined here because unique_ptr can delete the runtime only where its type is complete.
Animator::~Animator() = default;

void Animator::Describe(Fields<Animator>& f) {
  f("parameters", &Animator::parameters)("states", &Animator::states);
  f("transitions", &Animator::transitions)("defaultState", &Animator::defaultState);
  // These three are output: the runtime's PublishNames fills them whenever the playing state or
  // the fade target changes.
  f("currentState", &Animator::currentState_)("currentClip", &Animator::currentClip_);
  f("nextState", &Animator::nextState_);
}

namespace {

// Returns false in every case, so a validator can fill in both outputs and leave with a single
// return statement.
bool Fail(std::string& where, std::string& error, std::string at, std::string why) {
  where = std::move(at);
  error = std::move(why);
  return false;
}

const AnimatorParameter* ParameterNamed(const Animator& a, const std::string& name) {
  for (const AnimatorParameter& p : a.parameters) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

bool HasState(const Animator& a, const std::string& name) {
  for (const AnimatorState& s : a.states) {
    if (s.name == name) return true;
  }
  return false;
}

// Lookups by name stop at the first match, so a second parameter of the same name could not be
// reached. With "speed" at indexes 0 and 1, the error points at index 1, the later one.
bool ValidateParameters(const Animator& a, std::string& where, std::string& error) {
  std::set<std::string> seen;
  for (std::size_t i = 0; i < a.parameters.size(); ++i) {
    const std::string at = PointerJoin("/parameters", i);
    const std::string& name = a.parameters[i].name;
    if (name.empty())
      return Fail(where, error, PointerJoin(at, "name"), "a parameter needs a name");
    if (!seen.insert(name).second)
      return Fail(where, error, PointerJoin(at, "name"), "parameter \"" + name + "\" given twice");
  }
  return true;
}

bool ValidateStates(const Animator& a, std::string& where, std::string& error) {
  if (a.states.empty()) return Fail(where, error, "/states", "an animator needs a state");
  std::set<std::string> seen;
  for (std::size_t i = 0; i < a.states.size(); ++i) {
    const std::string at = PointerJoin("/states", i);
    const AnimatorState& s = a.states[i];
    // "*" is reserved for the `from` of a transition, where it means any state.
    if (s.name.empty() || s.name == "*")
      return Fail(where, error, PointerJoin(at, "name"), "a state needs a name other than \"*\"");
    if (!seen.insert(s.name).second)
      return Fail(where, error, PointerJoin(at, "name"), "state \"" + s.name + "\" given twice");
    // The speed parameter is optional, but a given one must be a float, because the runtime
    // multiplies the state's speed by its floatValue.
    if (s.speedParameter.empty()) continue;
    const AnimatorParameter* p = ParameterNamed(a, s.speedParameter);
    if (!p || p->type != AnimatorParameterType::Float)
      return Fail(where, error, PointerJoin(at, "speedParameter"),
                  "no float parameter \"" + s.speedParameter + "\"");
  }
  // An empty default state is valid; the runtime then starts with the first state in the list.
  if (!a.defaultState.empty() && !HasState(a, a.defaultState))
    return Fail(where, error, "/defaultState", "no state \"" + a.defaultState + "\"");
  return true;
}

bool ValidateCondition(const Animator& a, const AnimatorCondition& c, const std::string& at,
                       std::string& where, std::string& error) {
  const AnimatorParameter* p = ParameterNamed(a, c.parameter);
  if (!p)
    return Fail(where, error, PointerJoin(at, "parameter"), "no parameter \"" + c.parameter + "\"");
  const bool forFloat =
      c.mode == AnimatorConditionMode::Greater || c.mode == AnimatorConditionMode::Less;
  // The mode and the parameter's type must agree. Greater on a bool parameter compares true with
  // false and fails, and so does True on a float parameter, with false against true.
  if (forFloat != (p->type == AnimatorParameterType::Float))
    return Fail(where, error, PointerJoin(at, "mode"),
                forFloat ? "Greater and Less need a float parameter"
                         : "True and False need a bool parameter");
  return true;
}

bool ValidateTransitions(const Animator& a, std::string& where, std::string& error) {
  for (std::size_t i = 0; i < a.transitions.size(); ++i) {
    const std::string at = PointerJoin("/transitions", i);
    const AnimatorTransition& t = a.transitions[i];
    // "*" is accepted as a source but not as a target, which has to be one definite state.
    if (t.from != "*" && !HasState(a, t.from))
      return Fail(where, error, PointerJoin(at, "from"), "no state \"" + t.from + "\" (or \"*\")");
    if (!HasState(a, t.to))
      return Fail(where, error, PointerJoin(at, "to"), "no state \"" + t.to + "\"");
    // The runtime's test fails just on an unreached exit time or an unmet condition, so a
    // transition with neither would hold at once.
    if (t.conditions.empty() && !t.hasExitTime)
      return Fail(where, error, at, "a transition needs conditions or an exit time");
    for (std::size_t c = 0; c < t.conditions.size(); ++c) {
      const std::string cat = PointerJoin(PointerJoin(at, "conditions"), c);
      if (!ValidateCondition(a, t.conditions[c], cat, where, error)) return false;
    }
  }
  return true;
}

}  // namespace

bool Animator::Validate(const Animator& a, std::string& where, std::string& error) {
  // Parameters come first because the states and conditions look names up among them. The chain
  // stops at the first failure, so `where` and `error` describe that one.
  return ValidateParameters(a, where, error) && ValidateStates(a, where, error) &&
         ValidateTransitions(a, where, error);
}

namespace {
// Null when the engine's animation service is missing or is not an AnimationSystem. Binding still
// works then, but the states get no clips.
ClipLibrary* ClipsOf(Engine& engine) {
  AnimationSystem* system = AnimationSystem::Of(engine);
  return system ? &system->clips() : nullptr;
}
}  // namespace

void Animator::OnCreate() {
  // Does nothing if an earlier Play or CrossFade has already bound the runtime, so the state
  // chosen by that call is kept.
  runtime_->Bind(ClipsOf(engine()));
}

void Animator::OnEnable() {
  if (Animation* a = engine().services().animation) a->Add(*this);
}

void Animator::OnDisable() {
  if (Animation* a = engine().services().animation) a->Remove(*this);
}

void Animator::OnDestroy() {
  // The service holds a plain pointer to this animator, which must be gone before the animator is.
  // If OnDisable has already removed it, this changes nothing.
  if (Animation* a = engine().services().animation) a->Remove(*this);
}

void Animator::Evaluate(float dt) {
  runtime_->Evaluate(dt);
}

// The index comes from the animator's own list, so this works before the runtime is bound. A
// parameter of the wrong type is reported like an unknown name and keeps its value. Transitions
// see the new value at the next Evaluate.
void Animator::SetFloat(std::string_view parameter, float value) {
  const int i = runtime_->FindParameter(parameter);
  if (i < 0 || parameters[i].type != AnimatorParameterType::Float)
    return runtime_->ReportUnknown("float parameter", parameter);
  parameters[i].floatValue = value;
}

void Animator::SetBool(std::string_view parameter, bool value) {
  const int i = runtime_->FindParameter(parameter);
  if (i < 0 || parameters[i].type != AnimatorParameterType::Bool)
    return runtime_->ReportUnknown("bool parameter", parameter);
  parameters[i].boolValue = value;
}

// An unknown or wrongly typed name yields 0, which a caller cannot tell from a stored 0 except by
// the log line.
float Animator::GetFloat(std::string_view parameter) const {
  const int i = runtime_->FindParameter(parameter);
  if (i < 0 || parameters[i].type != AnimatorParameterType::Float) {
    runtime_->ReportUnknown("float parameter", parameter);
    return 0;
  }
  return parameters[i].floatValue;
}

bool Animator::GetBool(std::string_view parameter) const {
  const int i = runtime_->FindParameter(parameter);
  if (i < 0 || parameters[i].type != AnimatorParameterType::Bool) {
    runtime_->ReportUnknown("bool parameter", parameter);
    return false;
  }
  return parameters[i].boolValue;
}

void Animator::Play(std::string_view state) {
  // The lookup reads the authored states and needs no binding, but the runtime's Play indexes its
  // own state array, which exists after Bind.
  const int i = runtime_->FindState(state);
  if (i < 0) return runtime_->ReportUnknown("state", state);
  runtime_->Bind(ClipsOf(engine()));  // a partner's OnCreate may come first
  runtime_->Play(i);
}

void Animator::CrossFade(std::string_view state, float seconds) {
  const int i = runtime_->FindState(state);
  if (i < 0) return runtime_->ReportUnknown("state", state);
  // On first use, binding starts the default state, so the fade runs from that state to the
  // requested one.
  runtime_->Bind(ClipsOf(engine()));
  runtime_->CrossFade(i, seconds);
}

// Seconds since the state was entered, not scaled by its speed. During a cross-fade this still
// describes the state being left, as `current` changes when the fade ends.
float Animator::currentStateTime() const {
  return static_cast<float>(runtime_->current.time);
}

float Animator::currentNormalizedTime() const {
  return runtime_->NormalizedTime(runtime_->current);
}

}  // namespace bg
