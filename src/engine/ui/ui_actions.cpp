/*
 * Keeps a process-wide table of named operations and runs them on behalf of interface bindings.
 * Add fills the table; Resolve matches a call's method name and target object to one entry and one
 * component; Invoke resolves and then calls. Entries must be added before a call that names them
 * is resolved.
 */
#include <memory>
#include <vector>

#include "platform/ui.h"

namespace bg {
namespace {

struct Action {
  std::string name;  // "Type.operation"
  bool (*accepts)(const Component&) = nullptr;
  UiActions::Invoker invoker;
};

// Each action is allocated on its own so that its address survives growth of the vector: Resolve
// hands out pointers to invokers inside them.
std::vector<std::unique_ptr<Action>>& Actions() {
  static std::vector<std::unique_ptr<Action>> actions;
  return actions;
}

// The dot must stand right before the operation, with a type name ahead of it: "Door.Open" matches
// "Open" but not "pen".
bool NamesOperation(std::string_view fullName, std::string_view operation) {
  return fullName.size() > operation.size() + 1 && fullName.ends_with(operation) &&
         fullName[fullName.size() - operation.size() - 1] == '.';
}

Component* AcceptingComponent(const Object& target, const Action& action) {
  for (Component* c : target.components())
    if (c->alive() && action.accepts(*c)) return c;
  return nullptr;
}

}  // namespace

void UiActions::Add(std::string name, bool (*accepts)(const Component&), Invoker invoker) {
  for (auto& a : Actions()) {
    if (a->name == name) {  // re-registration replaces (tests register the same types again)
      a->accepts = accepts;
      a->invoker = std::move(invoker);
      return;
    }
  }
  Actions().push_back(
      std::make_unique<Action>(Action{std::move(name), accepts, std::move(invoker)}));
}

bool UiActions::Has(std::string_view name) {
  for (auto& a : Actions())
    if (a->name == name) return true;
  return false;
}

bool UiActions::Resolve(const UiCall& call, Component*& component, const Invoker*& invoker,
                        std::string& error) {
  if (!call.target || !call.target->alive()) {
    error = "call of '" + call.method + "' has no target object";
    return false;
  }
  const bool qualified = call.method.find('.') != std::string::npos;
  int found = 0;
  for (auto& a : Actions()) {
    if (qualified ? a->name != call.method : !NamesOperation(a->name, call.method)) continue;
    if (Component* c = AcceptingComponent(*call.target, *a)) {
      component = c;
      invoker = &a->invoker;
      // Counts matching actions, not components: two components of one type on the target are no
      // ambiguity, and the first live one is taken. The outputs are written before the count is
      // known, so they mean something only when the result is true.
      ++found;
    }
  }
  if (found == 1) return true;
  error = found == 0 ? "no component on '" + call.target->path() + "' has the operation '" +
                           call.method + "'"
                     : "operation '" + call.method + "' is ambiguous on '" + call.target->path() +
                           "'; name it as Type.operation";
  return false;
}

bool UiActions::Invoke(const UiCall& call, int argument, std::string& error) {
  Component* component = nullptr;
  const Invoker* invoker = nullptr;
  if (!Resolve(call, component, invoker, error)) return false;
  (*invoker)(*component, argument);
  return true;
}

}  // namespace bg
